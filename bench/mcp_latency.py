#!/usr/bin/env python3
"""Latency of a `widget_add` tool call to `kelo mcp` (stdio) on a project of 20 forms x 100
widgets, beside `kelo widget add` as a process. The server keeps the project open between calls,
so a call costs the change and the save only; the process opens and parses the project each time.
Both save the same way (generated files of the changed form, the project file, the build record).
Prints figures; asserts nothing.

usage: mcp_latency.py PATH/TO/kelo [RUNS]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_latency import FORMS, WIDGETS, build_project, median_ms  # noqa: E402


class Server:
    def __init__(self, kelo, project):
        self.proc = subprocess.Popen([kelo, "mcp", "--dir", project], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.request("initialize", {"protocolVersion": "2025-11-25", "capabilities": {},
                                    "clientInfo": {"name": "bench", "version": "1"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def send(self, message):
        self.proc.stdin.write((json.dumps(message) + "\n").encode())
        self.proc.stdin.flush()

    def request(self, method, params):
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params})
        answer = json.loads(self.proc.stdout.readline())
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer["result"]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def main():
    kelo = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    work = tempfile.mkdtemp(prefix="kelo_bench_")
    try:
        project = build_project(kelo, work)
        size_kib = os.path.getsize(os.path.join(project, "project.kelo.json")) / 1024
        process_ms = median_ms([kelo, "widget", "add", "--type", "Label", "--form", "Form10", "--x", "5", "--y", "5"],
                               runs, project)

        started = time.perf_counter()
        server = Server(kelo, project)
        open_ms = (time.perf_counter() - started) * 1000
        args = {"type": "Label", "form": "Form10", "x": 5, "y": 5}
        times = []
        for _ in range(runs + 1):
            started = time.perf_counter()
            result = server.request("tools/call", {"name": "widget_add", "arguments": args})
            times.append((time.perf_counter() - started) * 1000)
            if result.get("isError"):
                raise RuntimeError(result["content"][0]["text"])
        list_started = time.perf_counter()
        server.request("tools/call", {"name": "widget_list", "arguments": {"form": "Form10"}})
        list_ms = (time.perf_counter() - list_started) * 1000
        server.close()
        call_ms = statistics.median(times[1:])  # the first call warms the build record

        print(f"project: {FORMS} forms x {WIDGETS} widgets, project.kelo.json {size_kib:.0f} KiB")
        print(f"median of {runs} runs:")
        print(f"  kelo widget add (a process)      {process_ms:8.1f} ms   1.00x")
        print(f"  widget_add tool call (kelo mcp)  {call_ms:8.1f} ms  {call_ms / process_ms:5.2f}x   (goal <= 0.5x)")
        print(f"  server start and initialize      {open_ms:8.1f} ms   (once)")
        print(f"  widget_list on Form10 (one call) {list_ms:8.1f} ms")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
