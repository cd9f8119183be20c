# Mqtt through a real mosquitto broker and Smtp through a real SMTP server, both on loopback
# ports started by the test.
import email
import email.policy
import shutil
import subprocess
import time

import pytest

from kelo_modules_helpers import free_port, km, run_loop, wait_for  # noqa: F401


@pytest.fixture
def broker(tmp_path):
    exe = shutil.which("mosquitto") or "/usr/sbin/mosquitto"
    port = free_port()
    conf = tmp_path / "mosquitto.conf"
    conf.write_text("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n" % port)
    proc = subprocess.Popen([exe, "-c", str(conf)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import socket
    assert wait_for(lambda: _can_connect(socket, port)), "mosquitto did not start"
    yield port
    proc.terminate()
    proc.wait(5)


def _can_connect(socket, port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
        return True
    except OSError:
        return False


def test_mqtt_publish_and_subscribe_through_a_broker(km, root, broker):
    sub = km.Mqtt(broker="127.0.0.1", port=broker, topic="kelo/温度")
    events = {"data": [], "connect": 0}
    sub.on_data = lambda text: events["data"].append(text)
    sub.on_connect = lambda: events.__setitem__("connect", events["connect"] + 1)
    pub = km.Mqtt(broker="127.0.0.1", port=broker, topic="kelo/温度", password=123456)
    try:
        assert sub.connect() is True
        sub.subscribe("kelo/other")
        time.sleep(0.3)                                   # let the subscriptions reach the broker
        assert pub.publish("25.3 度") is True              # connects on first use
        assert pub.publish("x", topic="kelo/other") is True
        assert run_loop(root, lambda: len(events["data"]) == 2 and events["connect"] == 1)
        assert events["data"] == ["25.3 度", "x"]
        assert sub.history()[-2:] == ["kelo/温度 -> 25.3 度", "kelo/other -> x"]
    finally:
        sub.close()
        pub.close()


def test_mqtt_unreachable_broker_is_a_clear_error(km):
    with pytest.raises(RuntimeError, match="连不上 MQTT 服务器 127.0.0.1:%d" % 1):
        km.Mqtt(broker="127.0.0.1", port=1).connect()


@pytest.fixture
def smtp_server():
    from aiosmtpd.controller import Controller

    class Keep:
        def __init__(self):
            self.mail = []

        async def handle_DATA(self, server, session, envelope):
            self.mail.append(envelope)
            return "250 OK"

    handler = Keep()
    controller = Controller(handler, hostname="127.0.0.1", port=free_port())
    controller.start()
    yield controller.port, handler.mail
    controller.stop()


def test_smtp_sends_a_multipart_mail_with_attachments(km, smtp_server, tmp_path):
    port, mail = smtp_server
    (tmp_path / "报告.pdf").write_bytes(b"%PDF-1.4 \x00\xff")
    (tmp_path / "b.txt").write_text("附件二", encoding="utf-8")
    sender = km.Smtp(server="127.0.0.1", port=port, email="me@example.org", ssl=False, to="a@example.org")
    assert sender.send(to="x@example.org， y@example.org", subject="周报 ✓", body="正文\n第二行",
                       files=[str(tmp_path / "报告.pdf"), str(tmp_path / "b.txt")]) is True
    envelope = mail[0]
    assert envelope.rcpt_tos == ["x@example.org", "y@example.org"]
    msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
    assert msg.is_multipart() and msg["Subject"] == "周报 ✓"
    parts = list(msg.iter_parts())
    assert parts[0].get_content().replace("\r\n", "\n") == "正文\n第二行\n"
    attached = {p.get_filename(): p.get_payload(decode=True) for p in parts[1:]}
    assert attached == {"报告.pdf": b"%PDF-1.4 \x00\xff", "b.txt": "附件二".encode("utf-8")}
    assert sender.send(body="默认收件人") is True                   # the "to" property
    assert mail[1].rcpt_tos == ["a@example.org"]


def test_smtp_refuses_problems_before_sending(km, smtp_server, tmp_path):
    port, mail = smtp_server
    with pytest.raises(RuntimeError) as e:
        km.Smtp(server="127.0.0.1", port=port, ssl=False).send(body="x")
    assert str(e.value) == "没有收件人"
    with pytest.raises(RuntimeError, match="附件不存在"):
        km.Smtp(server="127.0.0.1", port=port, ssl=False, to="a@b.c").send(files=str(tmp_path / "none"))
    # the server offers no STARTTLS: the authorisation code is not sent in clear
    with pytest.raises(RuntimeError, match="不支持 STARTTLS"):
        km.Smtp(server="127.0.0.1", port=port, ssl=False, email="me@b.c", password="secret", to="a@b.c").send()
    assert mail == []
