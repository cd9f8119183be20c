# DataTable and FileReader: table operations and the CSV round trip with a byte-order mark, and
# reading text, CSV and JSON from files and from a URL served on loopback.
import http.server
import json
import threading
import tkinter as tk

import pytest

from conftest import add
from kelo_modules_helpers import km  # noqa: F401


@pytest.fixture
def table(km):
    t = km.DataTable(columns="姓名，年龄, 班级")          # full-width comma and blanks are fine
    t.add({"年龄": 10, "姓名": "张三", "其它": "x"})
    t.add_many([["李四", "9", "二班"], ("王五", "11", "一班")])
    return t


def test_data_table_operations(table):
    assert table.columns == ["姓名", "年龄", "班级"]
    assert table.rows() == [["张三", 10, ""], ["李四", "9", "二班"], ["王五", "11", "一班"]]
    assert table.find("年龄", 9) == [["李四", "9", "二班"]]    # compared as text
    assert table.find("身高", 1) == []
    table.sort("年龄")
    assert [r[0] for r in table.rows()] == ["李四", "张三", "王五"]   # 9 < 10 < 11, not as text
    table.sort("姓名", reverse=True)
    assert [r[0] for r in table.rows()] == sorted(["张三", "李四", "王五"], reverse=True)
    assert table.delete(-1) is not None and table.count() == 2
    assert table.delete(5) is None and table.count() == 2
    rows = table.rows()
    rows[0][0] = "改"                                     # a copy, not the table itself
    assert table.rows()[0][0] != "改"
    table.clear()
    assert table.count() == 0


def test_data_table_csv_round_trip_with_bom(km, table, tmp_path):
    path = tmp_path / "表.csv"
    table.add(["赵六", "12", "带,逗号"])
    assert table.to_csv(str(path)) == str(path)
    raw = path.read_bytes()
    assert raw.startswith(b"\xef\xbb\xbf" + "姓名,年龄,班级".encode("utf-8"))
    fresh = km.DataTable()
    assert fresh.from_csv(str(path)) == 4
    assert fresh.columns == ["姓名", "年龄", "班级"]
    assert fresh.rows()[-1] == ["赵六", "12", "带,逗号"]
    same = km.DataTable(columns="姓名,年龄,班级")           # header equal to the columns is skipped
    assert same.from_csv(str(path)) == 4
    with pytest.raises(RuntimeError, match="文件不存在"):
        same.from_csv(str(tmp_path / "none.csv"))


def test_file_reader_text_csv_json_and_bound_text(km, fun, form, root, tmp_path):
    text = add(fun, form, "Text1", tk.Text(form))
    (tmp_path / "a.txt").write_text("第一行\n第二行\n", encoding="utf-8")
    (tmp_path / "a.csv").write_bytes("\ufeffa,b\n\n1,\"2,3\"\n".encode("utf-8"))
    (tmp_path / "a.json").write_text('{"k": [1, 2]}', encoding="utf-8")
    (tmp_path / "bad.json").write_text("{oops", encoding="utf-8")
    reader = km.FileReader(filename=str(tmp_path / "a.txt"), element="Text1")
    assert reader.read() == "第一行\n第二行\n"
    assert reader.history() == ["读取 %s  8 字" % (tmp_path / "a.txt")]
    assert "第二行" in text.get("1.0", "end")
    assert reader.rows(str(tmp_path / "a.csv")) == [["a", "b"], ["1", "2,3"]]   # BOM gone, blank line skipped
    assert km.FileReader(datatype="CSV").load(str(tmp_path / "a.csv"))[0] == ["a", "b"]
    assert km.FileReader(datatype="json").load(str(tmp_path / "a.json")) == {"k": [1, 2]}
    with pytest.raises(RuntimeError) as e:
        km.FileReader(datatype="JSON").load(str(tmp_path / "bad.json"))
    assert str(e.value).startswith("%s 不是合法的 JSON：" % (tmp_path / "bad.json"))
    with pytest.raises(RuntimeError, match="文件不存在"):
        km.FileReader().read(str(tmp_path / "missing.txt"))


def test_file_reader_finds_resources_through_fun(km, project):
    folder, fun = project
    (folder / "Resources").mkdir()
    (folder / "Resources" / "data.txt").write_text("资源", encoding="utf-8")
    km._bind(fun)
    assert km.FileReader(filename="data.txt").read() == "资源"


@pytest.fixture
def web():
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = json.dumps({"城市": "北京"}, ensure_ascii=False).encode("gbk")
            self.send_response(200 if self.path == "/data.json" else 404)
            self.send_header("Content-Type", "application/json; charset=gbk")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield "http://127.0.0.1:%d" % server.server_address[1]
    server.shutdown()
    server.server_close()


def test_file_reader_reads_a_url_in_its_declared_charset(km, web):
    reader = km.FileReader(datatype="JSON", fileorurl=web + "/data.json", filename="ignored.txt")
    assert reader.load() == {"城市": "北京"}
    with pytest.raises(RuntimeError, match="读取失败 .*/nope"):
        reader.read(web + "/nope")
