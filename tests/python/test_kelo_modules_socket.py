# The Socket component over real TCP and UDP sockets on 127.0.0.1: the simple connect/listen/send
# API and the message-line protocol (framing across receives, callback dispatch by declared arity,
# undefined messages, hex mode, file lines), each peer on the other end being a plain socket.
import base64
import socket
import sqlite3
import threading
import tkinter as tk

import pytest

from conftest import add
from kelo_modules_helpers import free_port, km, register, run_loop  # noqa: F401


@pytest.mark.parametrize("msg_id, msg_type, params, line", [
    (7, 2, "x,y", "7,2,x,y\n"),
    (1, 0, ["a", 3, 4.5], "1,0,a,3,4.5\n"),
    (5, 1, None, "5,1\n"),
    (5, 1, "", "5,1\n"),
    (9, 0, "p,q\r\n", "9,0,p,q\n"),         # a received line passed on keeps no CR/LF
    (-2, 1, 12, "-2,1,12\n"),
])
def test_pack_net_msg(km, msg_id, msg_type, params, line):
    assert km.Socket().PackNetMsg(msg_id, msg_type, params) == line


def test_convert_string_to_param_list(km):
    assert km.Socket.ConvertStringToParamList("a,b,,c\r\n") == ["a", "b", "", "c"]
    assert km.Socket.ConvertStringToParamList("") == []


def _recv_until(sock, needle, timeout=5):
    sock.settimeout(timeout)
    data = b""
    while needle not in data:
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data


@pytest.fixture
def server(km, fun, form):
    """A line-protocol TCP server registered as Form1's "Sock1", as generated code does it."""
    sock = km.Socket(port=0)
    register(fun, "Sock1", sock)
    assert sock.CreateServer(0) is True
    assert sock.history() == ["服务器创建成功!"]
    yield sock
    sock.close()


def test_server_dispatches_complete_lines_to_callbacks_by_declared_arity(server, root):
    got = {}

    def full(form, widget, conn, msg_id, msg_type, params):
        got["full"] = (form, widget, conn, msg_id, msg_type, params,
                       threading.current_thread() is threading.main_thread())
        server.SendTcpResponseToClient(conn, 5, ["done"])

    server.SetNetMsgCallback(5, 1, full)
    server.SetNetMsgCallback(6, 0, lambda form, widget, conn: got.setdefault("three", (form, widget, conn)))
    peer = socket.create_connection(("127.0.0.1", server.GetPort()))
    try:
        peer.sendall(b"5,1,a")                          # one line split over two receives
        assert run_loop(root, lambda: server.GetConnSocketList(), timeout=3)
        run_loop(root, lambda: False, timeout=0.2)
        assert "full" not in got                        # nothing yet: the line is not complete
        peer.sendall(b",b\r\nhello\n\n6,0,x\n9,2,z\n")
        assert run_loop(root, lambda: "full" in got and "three" in got and "未定义消息9 : 通知" in server.history())
        conn = server.GetConnSocketList()[0]
        assert got["full"] == ("Form1", "Sock1", conn, 5, 1, ["a", "b"], True)
        assert got["three"] == ("Form1", "Sock1", conn)
        assert "未定义消息" in server.history()        # "hello" is no message line
        assert _recv_until(peer, b"\n") == b"5,1,done\n"
    finally:
        peer.close()
    assert run_loop(root, lambda: not server.GetConnSocketList())   # a closed connection is dropped


def test_catch_all_callback_and_undefined_message_texts(server, root):
    seen = []
    peer = socket.create_connection(("127.0.0.1", server.GetPort()))
    try:
        peer.sendall(b"4,7\n")
        assert run_loop(root, lambda: "未定义消息4 : 7" in server.history())
        server.SetAllNetMsgCallback(lambda form, widget, conn, params, *more: seen.append((form, params, more)))
        peer.sendall(b"-3,0,p\nx,1\n")
        assert run_loop(root, lambda: seen and server.history()[-1] == "未定义消息")
        assert seen == [("Form1", ["p"], ())]           # cut to four arguments
    finally:
        peer.close()


def test_client_sends_requests_notices_hex_and_files(km, root, tmp_path):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    client = km.Socket()
    connected, replies = [], []
    client.on_connect = lambda: connected.append(True)
    client.SetNetMsgCallback(1, 1, lambda form, widget, conn, msg_id, msg_type, params: replies.append(params))
    assert client.ConnServer("127.0.0.1", listener.getsockname()[1]) is True
    peer, _ = listener.accept()
    try:
        assert client.SendTcpRequestToServer(1, ["p", "q"]) is True
        assert _recv_until(peer, b"\n") == b"1,0,p,q\n"
        peer.sendall("1,1,好\n".encode("utf-8"))
        assert run_loop(root, lambda: replies and connected)
        assert replies == [["好"]] and connected == [True]

        client.SendTcpMsgToServer("raw")                 # a raw text gets its line feed
        assert _recv_until(peer, b"\n") == b"raw\n"
        client.SetNetMessageIsHex(True)
        client.SendTcpNotice(7, "x,y")
        assert _recv_until(peer, b"0a") == b"7,2,x,y\n".hex().encode()
        client.SetNetMessageIsHex(False)

        data = bytes(range(256)) * 3
        (tmp_path / "sub").mkdir()
        (tmp_path / "sub" / "数据.bin").write_bytes(data)
        assert client.SendFileToServer(str(tmp_path / "sub" / "数据.bin")) is True
        line = _recv_until(peer, b"\n").decode("utf-8")
        kind, name, payload = line.rstrip("\n").split(",")
        assert (kind, name, base64.b64decode(payload)) == ("FILE", "数据.bin", data)
    finally:
        peer.close()
        listener.close()
        client.close()


def test_sends_without_a_peer_fail_softly_with_a_log(km, tmp_path):
    client = km.Socket()
    assert client.SendTcpMsgToServer("x") is False
    assert client.SendFileToServer(str(tmp_path / "missing.bin")) is False
    assert client.ConnServer("127.0.0.1", free_port()) is False
    assert client.history()[0].startswith("发送失败: ")
    assert client.history()[-1].startswith("连接失败: ")


def test_udp_server_answers_the_sender(km, fun, form, root):
    server = km.Socket(protocol="UDP")
    register(fun, "Udp1", server)
    assert server.CreateServer(0) is True
    got = []

    def on_request(form, widget, conn, msg_id, msg_type, params):
        got.append((widget, conn, params))
        server.SendUdpResponse(conn[0], conn[1], msg_id, ["pong"])

    server.SetNetMsgCallback(3, 0, on_request)
    peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    peer.bind(("127.0.0.1", 0))
    peer.settimeout(5)
    try:
        peer.sendto(b"3,0,ping\n", ("127.0.0.1", server.GetPort()))
        assert run_loop(root, lambda: got)
        assert got == [("Udp1", peer.getsockname(), ["ping"])]
        assert peer.recvfrom(100)[0] == b"3,1,pong\n"
        assert server.GetRecvAddrList() == [peer.getsockname()]
        server.SendUdpNotice(8, "n")
        assert peer.recvfrom(100)[0] == b"8,2,n\n"
    finally:
        peer.close()
        server.close()


def test_simple_api_listen_connect_and_exchange_text(km, fun, form, root):
    box = add(fun, form, "ListBox1", tk.Listbox(form))
    server = km.Socket(port=0, listen=True, element="ListBox1")
    assert server.start() is True
    events = {"server": [], "client": [], "clients": [], "connect": 0}
    server.on_data = lambda text: events["server"].append(text)
    server.on_client = lambda addr: events["clients"].append(addr)
    client = km.Socket(port=server.GetPort())
    client.on_data = lambda text: events["client"].append(text)
    client.on_connect = lambda: events.__setitem__("connect", events["connect"] + 1)
    try:
        assert client.connect() is True
        assert run_loop(root, lambda: events["clients"] and events["connect"])
        # "你" split between two sends still arrives as whole characters
        raw = "你好\n".encode("utf-8")
        client.send(raw[:2])
        run_loop(root, lambda: events["server"], timeout=1)
        assert client.send(raw[2:]) == len(raw) - 2
        assert run_loop(root, lambda: "".join(events["server"]) == "你好\n")
        assert box.get(0, "end")[-1] == "你好"          # received text is logged to the bound list
        assert server.send_line("back") == 5
        assert run_loop(root, lambda: "".join(events["client"]) == "back\n")
        assert events["clients"][0][0] == "127.0.0.1" and events["connect"] == 1
    finally:
        client.close()
        server.close()


def test_simple_api_udp_round_trip(km, root):
    server = km.Socket(port=0, protocol="UDP")
    server.listen()
    heard = []
    server.on_data = heard.append
    client = km.Socket(port=server.GetPort(), protocol="UDP")
    answers = []
    client.on_data = answers.append
    try:
        client.connect()
        client.send("hi")
        assert run_loop(root, lambda: heard == ["hi"])
        server.send("ho")                                # goes back to the last sender
        assert run_loop(root, lambda: answers == ["ho"])
    finally:
        client.close()
        server.close()


def test_connect_refused_and_port_in_use_are_reported(km):
    with pytest.raises(RuntimeError, match="连接 127.0.0.1:%d 失败" % 1):
        km.Socket(port=1).connect()
    taken = socket.socket()
    taken.bind(("", 0))
    taken.listen(1)
    try:
        sock = km.Socket()
        assert sock.CreateServer(taken.getsockname()[1]) is False
        assert sock.history()[-1].startswith("服务器启动失败，请检查端口是否可用!:")
    finally:
        taken.close()


def test_get_net_msg_list_reads_netmsg_db_safely(km, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    sock = km.Socket()
    assert sock.GetNetMsgList("msgs") == []             # no database yet
    db = sqlite3.connect(str(tmp_path / "netmsg.db"))
    db.execute("CREATE TABLE msgs (id INTEGER, text TEXT)")
    db.executemany("INSERT INTO msgs VALUES (?, ?)", [(1, "登录"), (2, "心跳")])
    db.commit()
    db.close()
    assert sock.GetNetMsgList("msgs") == [[1, "登录"], [2, "心跳"]]
    assert sock.GetNetMsgList("nope") == []
    assert sock.GetNetMsgList('msgs"; DROP TABLE msgs; --') == []
    assert len(sock.GetNetMsgList("msgs")) == 2
