# AI components of kelo_modules (chat, image, speech, agent) against a loopback fake of an
# OpenAI-compatible service that records every request and answers as each test scripts it.
import base64
import collections
import functools
import json
import os
import shutil
import sys
import threading
import time
import types
import tkinter as tk
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import pytest

from conftest import add

MODULES_FILE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "runtime", "kelo_modules.py"))


def _load_modules(path, file_name):
    module = types.ModuleType("kelo_modules")
    module.__file__ = file_name
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), file_name, "exec"), module.__dict__)
    return module


KEY = "sk-test-0123456789abcdef"
NUDGE = "不要输出 JSON，直接用中文回答用户的问题（可以说明你查了什么、结论是什么）。"
GIVE_UP = ("（这个问题我没能得出结论：连着调了几步能力，模型还是没给出说明。换个问法试试，"
           "或者看看 agent_cli.json 里的能力是否符合需求。）")


def chat(content):
    """One chat-completions answer."""
    return {"id": "x", "choices": [{"index": 0, "message": {"role": "assistant", "content": content}}]}


Request = collections.namedtuple("Request", "method path headers body")


class FakeApi:
    """Loopback HTTP service. script(path, *answers) queues answers for a path; an answer is a dict or
    list (200 JSON), bytes (200 binary), (status, text), or a function of the Request returning one."""

    def __init__(self):
        self.requests = []
        self.answers = collections.defaultdict(collections.deque)
        self.lock = threading.Lock()
        api = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def handle_any(self):
                length = int(self.headers.get("Content-Length") or 0)
                raw = self.rfile.read(length) if length else b""
                try:
                    body = json.loads(raw.decode("utf-8")) if raw else None
                except ValueError:
                    body = raw
                req = Request(self.command, self.path, dict(self.headers), body)
                with api.lock:
                    api.requests.append(req)
                    queue = api.answers[self.path]
                    answer = queue[0] if queue and callable(queue[0]) else (queue.popleft() if queue else None)
                if callable(answer):
                    answer = answer(req)
                if answer is None:
                    answer = (599, "unscripted request " + self.path)
                if isinstance(answer, (dict, list)):
                    status, data, ctype = 200, json.dumps(answer, ensure_ascii=False).encode("utf-8"), "application/json"
                elif isinstance(answer, bytes):
                    status, data, ctype = 200, answer, "application/octet-stream"
                else:
                    status, data, ctype = answer[0], answer[1].encode("utf-8"), "text/plain; charset=utf-8"
                self.send_response(status)
                self.send_header("Content-Type", ctype)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            do_GET = do_POST = handle_any

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()

    def script(self, path, *answers):
        with self.lock:
            self.answers[path].extend(answers)

    def posts(self, path):
        with self.lock:
            return [r for r in self.requests if r.path == path]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


@pytest.fixture
def api():
    server = FakeApi()
    yield server
    server.close()


@pytest.fixture
def closed_port():
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


@pytest.fixture
def km(tmp_path, fun, monkeypatch):
    """A fresh kelo_modules living in a project folder (tmp_path), bound to this test's Fun."""
    target = tmp_path / "kelo_modules.py"
    shutil.copy(MODULES_FILE, target)
    module = _load_modules(str(target), str(target))
    monkeypatch.setitem(sys.modules, "kelo_modules", module)
    module._bind(fun)
    return module


@pytest.fixture
def label(fun, form, root):
    widget = add(fun, form, "Label1", tk.Label(form, text="旧"))
    root.update()
    return widget


def wait_until(root, cond, seconds=10):
    end = time.monotonic() + seconds
    while not cond():
        assert time.monotonic() < end, "timed out"
        root.update()
        time.sleep(0.01)


# ---------------- AiChat, AiImage, AiTts ----------------

def test_chat_sends_key_system_and_history(km, api):
    api.script("/v1/chat/completions", chat("你好呀"), chat("第二句"), chat("重新开始"))
    bot = km.AiChat(baseUrl=api.url + "/v1/", apiKey=KEY, model="m1", system="你是助手", element="")
    assert bot.chat("在吗") == "你好呀"
    assert bot.chat("再说一句") == "第二句"
    first, second = api.posts("/v1/chat/completions")      # the trailing "/" of the base is dropped
    assert second.headers["Authorization"] == "Bearer " + KEY
    assert second.headers["Content-Type"] == "application/json"
    assert second.body == {"model": "m1", "messages": [
        {"role": "system", "content": "你是助手"}, {"role": "user", "content": "在吗"},
        {"role": "assistant", "content": "你好呀"}, {"role": "user", "content": "再说一句"}]}
    assert bot.history()[-2:] == ["你好呀", "第二句"]
    # reset forgets the history; an empty system text sends no system message
    bot.reset()
    bot.chat("新话题", system="")
    assert api.posts("/v1/chat/completions")[-1].body["messages"] == [{"role": "user", "content": "新话题"}]


@pytest.mark.parametrize("answer, expected", [
    ((500, "坏" * 400), "接口返回 500：" + "坏" * 300),
    ((401, "bad key Bearer " + KEY), "接口返回 401：bad key Bearer ***"),     # the key never shows
    ((200, "<html>" + "y" * 300), "接口返回的不是 JSON：" + ("<html>" + "y" * 300)[:200]),
    ({"error": {"message": "quota"}}, "接口返回里没有回答：" + json.dumps({"error": {"message": "quota"}})),
])
def test_chat_errors_are_plain_messages(km, api, answer, expected):
    api.script("/chat/completions", answer)
    bot = km.AiChat(baseUrl=api.url, apiKey=KEY)
    with pytest.raises(RuntimeError) as err:
        bot.chat("hi")
    assert str(err.value) == expected
    assert bot.messages == []          # a failed exchange is not kept


def test_no_key_and_no_connection(km, api, closed_port):
    for comp, call in ((km.AiChat(baseUrl=api.url), lambda c: c.chat("hi")),
                       (km.AiImage(baseUrl=api.url, apiKey=" "), lambda c: c.draw("cat")),
                       (km.AiWork(baseUrl=api.url, capFile="none.json"), lambda c: c.ask("hi"))):
        with pytest.raises(RuntimeError, match="^还没有填 API Key（选中这个 AI 组件，在右侧属性里填，或点「沿用Kelo配置」）$"):
            call(comp)
    with pytest.raises(RuntimeError, match="^没有配置 API Key$"):
        km.AiTts(baseUrl=api.url).speak("hi")
    assert api.requests == []
    base = "http://127.0.0.1:%d" % closed_port
    with pytest.raises(RuntimeError) as err:
        km.AiChat(baseUrl=base + "/", apiKey=KEY).chat("hi")
    assert str(err.value).startswith("连不上 %s：" % base) and KEY not in str(err.value)


PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(40))


@pytest.mark.parametrize("source", ["b64", "url"])
def test_image_saved_from_base64_or_url(km, api, tmp_path, source):
    if source == "b64":
        api.script("/v1/images/generations", {"data": [{"b64_json": base64.b64encode(PNG).decode()}]})
    else:
        api.script("/v1/images/generations", {"data": [{"url": api.url + "/files/cat.png?sig=1"}]})
        api.script("/files/cat.png?sig=1", PNG)
    painter = km.AiImage(baseUrl=api.url + "/v1", apiKey=KEY, model="img-1", size="512x512")
    target = tmp_path / "out" / "cat.png"
    assert painter.draw("一只猫", path=str(target)) == str(target)
    assert target.read_bytes() == PNG
    assert api.posts("/v1/images/generations")[0].body == {"model": "img-1", "prompt": "一只猫", "size": "512x512", "n": 1}


def test_image_url_must_be_http(km, api, tmp_path):
    secret = tmp_path / "secret.txt"
    secret.write_text("private")
    api.script("/images/generations", {"data": [{"url": secret.as_uri()}]})
    target = tmp_path / "img.png"
    with pytest.raises(RuntimeError, match="http/https"):
        km.AiImage(baseUrl=api.url, apiKey=KEY).draw("x", path=str(target))
    assert not target.exists()


def test_speech_bytes_written(km, api, tmp_path, monkeypatch):
    audio = b"ID3\x03\x00" + bytes(range(256)) * 4
    api.script("/v1/audio/speech", audio)
    monkeypatch.chdir(tmp_path)
    voice = km.AiTts(baseUrl=api.url + "/v1", apiKey=KEY, model="tts-x", voice="nova", savePath="sound/hi.mp3")
    assert voice.speak("你好") == "sound/hi.mp3"
    assert (tmp_path / "sound" / "hi.mp3").read_bytes() == audio
    req = api.posts("/v1/audio/speech")[0]
    assert req.body == {"model": "tts-x", "input": "你好", "voice": "nova"}
    assert req.headers["Authorization"] == "Bearer " + KEY


def test_generated_constructor_lines_are_accepted(km):
    # the form code passes every non-empty catalog property, button pseudo-properties included
    chat_ = km.AiChat(baseUrl="https://x.test/v1", apiKey="k", model="m", system="s", aifill="", aitest="")
    image = km.AiImage(baseUrl="https://x.test", apiKey="k", model="m", size="1024x1024", savePath="a.png", aifill=1)
    speech = km.AiTts(baseUrl="https://x.test", apiKey="k", model="m", voice="alloy", savePath="a.mp3", aitest=1)
    agent = km.AiAgent(baseUrl="https://x.test", apiKey="k", model="m", system="s", memoryTurns=3,
                       showThinking=False, runMode="auto", serverId="AIWork1", capFile="caps.json",
                       aifill="", aitest="", gencap="", element="Text1")
    assert (chat_.system, image.savePath, speech.voice) == ("s", "a.png", "alloy")
    assert (agent.memoryTurns, agent.showThinking, agent.runMode, agent.serverId, agent.element) == \
        (3, False, "auto", "AIWork1", "Text1")
    assert isinstance(agent, km.AiWork) and agent.busy is False
    defaults = km.AiWork()
    assert (defaults.baseUrl, defaults.model, defaults.capFile, defaults.memoryTurns, defaults.runMode) == \
        ("https://api.deepseek.com", "deepseek-flash", "agent_cli.json", 8, "local")


# ---------------- AiWork: call extraction ----------------

MARKUP = ('好的，我来记一笔。\n<function_calls>\n<invoke name="add_expense">\n'
          '<parameter name="amount">25.5</parameter>\n<parameter name="count">3</parameter>\n'
          '<parameter name="note">午饭 2 份</parameter>\n</invoke>\n<invoke name="this_month">\n</invoke>\n'
          '</function_calls>')


@pytest.mark.parametrize("reply, calls", [
    ('{"call": "now", "args": {}}', [("now", {})]),
    ('```json\n{"call": "calc", "args": {"expression": "1+2"}}\n```', [("calc", {"expression": "1+2"})]),
    ('[{"call": "a", "args": {"x": 1}}, {"call": "b"}]', [("a", {"x": 1}), ("b", {})]),
    ('{"calls": [{"call": "a", "args": {}}, {"call": "b", "args": {"y": "2"}}]}', [("a", {}), ("b", {"y": "2"})]),
    ('先查本月 {"call": "summary", "args": {"month": "2024-05"}} 再查 {"call": "by_category", "args": '
     '{"month": "2024-05"}} 就好', [("summary", {"month": "2024-05"}), ("by_category", {"month": "2024-05"})]),
    ('{"call": "a", "args": "{\\"x\\": [1, 2]}"}', [("a", {"x": [1, 2]})]),
    (MARKUP, [("add_expense", {"amount": 25.5, "count": 3, "note": "午饭 2 份"}), ("this_month", {})]),
    ("这个月一共花了 300 元，{主要}是餐饮。", []),
    ('{"answer": "不是调用"}', []),
    ("```python\nprint({'call': 1})\n```", []),
])
def test_extract_calls(km, reply, calls):
    assert km._ai_extract_calls(reply) == calls


# ---------------- AiWork: calls ----------------

CLI = r'''
import json, os, sys
print("noise before the result")
if sys.argv[1] == "broken":
    print("not json at the end")
else:
    print(json.dumps({"ok": True, "result": {"argv": sys.argv[1:], "cwd": os.getcwd()}}, ensure_ascii=False))
'''


def write_caps(folder, caps, name="agent_cli.json"):
    (folder / name).write_text(json.dumps({"capabilities": caps}, ensure_ascii=False), encoding="utf-8")
    (folder / "agent_cli.py").write_text(CLI, encoding="utf-8")


def test_capability_runs_as_child_process(km, tmp_path, monkeypatch):
    write_caps(tmp_path, [
        {"name": "echo_args", "params": [{"name": "text", "type": "str"}], "description": "回显", "cli": "agent_cli.py"},
        {"name": "broken", "params": [], "title": "坏的"},
    ])
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    monkeypatch.chdir(elsewhere)         # the manifest is found next to the module, not in the working folder
    agent = km.AiWork(apiKey=KEY)
    tricky = {"text": "a; rm -rf x $(whoami) `id` \"引号\" 'q' | cat > f"}
    answer = agent.call("ECHOARGS", tricky)          # case and underscores are ignored
    assert answer["ok"] is True
    argv = answer["result"]["argv"]
    assert argv[0] == "echo_args" and json.loads(argv[1]) == tricky and len(argv) == 2
    assert os.path.samefile(answer["result"]["cwd"], tmp_path)
    failed = agent.call("broken")
    assert failed["ok"] is False and "not json at the end" in failed["error"]
    assert [c["description"] for c in agent.capabilities()] == ["回显", "坏的"]
    assert agent.call("nothing_like_this")["ok"] is False


def test_fun_calls_keywords_positional_and_denied(km, fun, label, root):
    agent = km.AiWork(apiKey=KEY, capFile="none.json")
    cases = [
        ("set_text", {"name": "Label1", "text": "按名字"}, True, "按名字"),
        ("SET_TEXT", {"widget": "Label1", "value": "按位置"}, True, "按位置"),  # not SetText; positional
        ("Fun.set_text", ["Label1", "列表参数"], True, "列表参数"),
        ("set_text", {}, False, "列表参数"),                                     # TypeError is reported, not raised
    ]
    for name, args, ok, shown in cases:
        result = agent.call(name, args)
        assert result["ok"] is ok, (name, result)
        assert label.cget("text") == shown
    assert agent.call("set_text", {})["error"].startswith("TypeError: ")
    destroyed = []
    fun.DestroyUI = functools.wraps(fun.DestroyUI)(lambda *a, **k: destroyed.append(a))
    assert agent.call("DestroyUI", {})["ok"] is False and destroyed == []


def test_system_prompt_lists_capabilities_and_fun_functions(km, api, tmp_path):
    write_caps(tmp_path, [{"name": "summary", "params": [{"name": "month", "type": "str"},
                                                          {"name": "top", "type": "int"}], "description": "月合计"}])
    api.script("/chat/completions", chat("好的"))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, system="你是记账助手")
    assert agent.ask("hi") == "好的"
    prompt = api.posts("/chat/completions")[0].body["messages"][0]["content"]
    assert prompt.startswith("你是记账助手")
    assert "- summary(month:str, top:int)：月合计" in prompt
    assert "Fun.set_text(name, text, uiName=None)：" in prompt
    for denied in ("Fun.DestroyUI(", "Fun.DeleteFile(", "Fun.add_node(", "Fun.close("):
        assert denied not in prompt
    assert "Fun._" not in prompt and "Fun.AiWork" not in prompt
    assert '{"call": "能力名或Fun函数名", "args": {参数}}' in prompt
    fun_lines = [line for line in prompt.splitlines() if line.startswith("Fun.")]
    assert fun_lines == sorted(fun_lines, key=lambda line: line[4:].split("(")[0])
    # without a manifest the prompt says none were generated
    km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="missing.json")._prompt().index("还没有生成能力清单")


PROBE = '''
import threading
calls = []
def where(tag):
    calls.append((tag, threading.current_thread() is threading.main_thread()))
    return "在" + tag
'''


def test_ask_async_two_rounds_on_main_thread(km, fun, api, label, root, tmp_path, monkeypatch):
    (tmp_path / "probe_mod.py").write_text(PROBE, encoding="utf-8")
    monkeypatch.syspath_prepend(str(tmp_path))
    monkeypatch.delitem(sys.modules, "probe_mod", raising=False)
    write_caps(tmp_path, [{"name": "where", "params": [{"name": "tag", "type": "str"}], "description": "探针",
                           "kind": "fun", "function": "probe_mod.where"}])
    set_text_threads = []
    original = fun.set_text

    @functools.wraps(original)
    def recording_set_text(*args, **kwargs):
        set_text_threads.append(threading.current_thread() is threading.main_thread())
        return original(*args, **kwargs)

    monkeypatch.setattr(fun, "set_text", recording_set_text)
    api.script("/chat/completions",
               chat('[{"call": "set_text", "args": {"name": "Label1", "text": "42"}}, '
                    '{"call": "where", "args": {"tag": "x"}}]'),
               chat("已经写好了"))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, element="")
    steps, done = [], []

    def on_step(phase, text):
        steps.append((phase, text, threading.current_thread() is threading.main_thread()))

    def callback(ok, reply):
        done.append((ok, reply, threading.current_thread() is threading.main_thread(), agent.busy))

    assert agent.ask_async("把 42 写上", callback=callback, on_step=on_step) is True
    assert agent.busy and agent.ask_async("再问", callback=callback) is False     # one question at a time
    with pytest.raises(RuntimeError, match="上一个问题还没回答完"):
        agent.ask("再问")
    wait_until(root, lambda: done)
    assert done == [(True, "已经写好了", True, False)]
    assert label.cget("text") == "42" and set_text_threads == [True]
    import probe_mod
    assert probe_mod.calls == [("x", True)]
    assert [s[0] for s in steps] == ["think", "think", "call", "result", "call", "result", "think"]
    assert all(s[2] for s in steps)
    assert steps[:2] == [("think", "正在连接模型…", True), ("think", "第 1 轮思考中…", True)]
    assert steps[2][1] == 'set_text({"name": "Label1", "text": "42"})'
    second = api.posts("/chat/completions")[1].body["messages"]
    assert second[-1]["role"] == "user"
    assert second[-1]["content"].startswith("这些能力已依次执行：") and '"result": "在x"' in second[-1]["content"]
    assert second[-1]["content"].endswith("。请据此回答用户的问题；还要调用别的能力就一条一条来，不要一次输出多条。")
    assert [m["role"] for m in second[1:]] == ["user", "assistant", "user"]
    assert agent.messages[-2:] == [{"role": "user", "content": "把 42 写上"},
                                   {"role": "assistant", "content": "已经写好了"}]


def test_ask_async_reports_failure_and_nothing_when_thinking_hidden(km, api, root):
    api.script("/chat/completions", chat("   "))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json", showThinking=False)
    steps, done = [], []
    agent.ask_async("hi", callback=lambda ok, reply: done.append((ok, reply)), on_step=lambda *a: steps.append(a))
    wait_until(root, lambda: done)
    assert done == [(False, "模型返回了空内容（检查模型名是否正确、额度是否用完）")]
    assert steps == [] and not agent.busy


@pytest.mark.parametrize("max_turns, rounds", [(4, 6), (1, 6), (8, 8)])
def test_round_limit_grows_to_six_then_gives_up(km, api, max_turns, rounds):
    api.script("/chat/completions", lambda req: chat('{"call": "no_such_tool", "args": {}}'))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json")
    assert agent.ask("hi", max_turns=max_turns) == GIVE_UP
    assert len(api.posts("/chat/completions")) == rounds


def test_more_than_eight_calls_run_eight(km, api):
    many = json.dumps([{"call": "no_such_%d" % i} for i in range(11)])
    api.script("/chat/completions", chat(many), chat("完"))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json")
    steps = []
    assert agent.ask("hi", on_step=lambda phase, text: steps.append(phase)) == "完"
    assert steps.count("call") == 8


def test_call_shaped_reply_gets_one_more_round(km, api):
    api.script("/chat/completions", chat('{"call": 5, "args": {}}'), chat("本月共 3 笔。"))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json")
    assert agent.ask("花了多少", max_turns=1) == "本月共 3 笔。"
    second = api.posts("/chat/completions")[1].body["messages"]
    assert second[-1] == {"role": "user", "content": NUDGE}


# ---------------- AiWork: memory ----------------

def summary_or(answer_for_summary):
    """Model stand-in: the summary request gets answer_for_summary, questions get "答：{question}"."""
    def answer(req):
        messages = req.body["messages"]
        if len(messages) == 2 and "摘要" in messages[0]["content"]:
            return answer_for_summary(req)
        return chat("答：" + messages[-1]["content"][:10])
    return answer


@pytest.mark.parametrize("summariser, memory", [
    (lambda req: chat("用户预算 300 元"), "用户预算 300 元"),
    (lambda req: (500, "down"), "用户之前说过：" + ("预算" + "很" * 300)[:200]),
], ids=["model", "fallback"])
def test_old_history_is_summarised(km, api, summariser, memory):
    api.script("/chat/completions", summary_or(summariser))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json", memoryTurns=2)
    first = "预算" + "很" * 300
    for q in (first, "问二", "问三"):
        agent.ask(q)
    assert agent.memory == memory
    assert [m["content"] for m in agent.messages] == ["问二", "答：问二", "问三", "答：问三"]
    summary_req = api.posts("/chat/completions")[3].body["messages"]
    assert first[:240] in summary_req[1]["content"] and first[:241] not in summary_req[1]["content"]
    agent.ask("问四")
    sent = api.posts("/chat/completions")[-2].body["messages"]      # the last one summarises again
    assert sent[1]["role"] == "system" and memory in sent[1]["content"]
    assert [m["content"] for m in sent[2:]] == ["问二", "答：问二", "问三", "答：问三", "问四"]


def test_memory_keeps_last_4000_characters(km, api):
    counter = iter(range(100))
    api.script("/chat/completions", summary_or(lambda req: chat(str(next(counter)) * 2000)))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json", memoryTurns=2)
    for q in ("一", "二", "三", "四", "五"):
        agent.ask(q)
    # three summaries of 1,600 characters each (cut from 2,000), joined by line breaks
    whole = "\n".join([d * 1600 for d in "012"])
    assert agent.memory == whole[-4000:]


# ---------------- AiWork: server mode ----------------

@pytest.mark.parametrize("mode, server_answer, outcome", [
    ("server", {"ok": True, "reply": "服务端说"}, "服务端说"),
    ("auto", {"ok": True, "reply": "服务端说"}, "服务端说"),
    ("auto", (500, "boom"), "本机说"),
    ("auto", {"ok": False, "error": "no model"}, "本机说"),
    ("server", (500, "boom"), RuntimeError("服务端 AI 不可用：接口返回 500（检查后端是否已启动 /api/ai/chat）")),
    ("server", {"ok": False, "error": "no model"},
     RuntimeError("服务端 AI 不可用：no model（检查后端是否已启动 /api/ai/chat）")),
])
def test_server_mode_and_fallback(km, api, monkeypatch, mode, server_answer, outcome):
    monkeypatch.setenv("KELO_API_BASE", api.url + "/")
    api.script("/api/ai/chat", server_answer)
    api.script("/chat/completions", chat("本机说"))
    agent = km.AiWork(baseUrl=api.url, apiKey=KEY, capFile="none.json", runMode=mode, serverId="AIWork1",
                      system="角色")
    if isinstance(outcome, Exception):
        with pytest.raises(RuntimeError) as err:
            agent.ask("几点了")
        assert str(err.value) == str(outcome)
    else:
        assert agent.ask("几点了") == outcome
    assert api.posts("/api/ai/chat")[0].body == {"question": "几点了", "sessionId": "AIWork1", "system": "角色"}
    assert len(api.posts("/chat/completions")) == (1 if outcome == "本机说" else 0)


def test_server_mode_unreachable(km, monkeypatch, closed_port):
    monkeypatch.setenv("KELO_API_BASE", "http://127.0.0.1:%d" % closed_port)
    agent = km.AiWork(apiKey=KEY, capFile="none.json", runMode="server")
    with pytest.raises(RuntimeError, match=r"^服务端 AI 不可用：.+（检查后端是否已启动 /api/ai/chat）$"):
        agent.ask("hi")
