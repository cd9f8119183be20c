# -*- coding: utf-8 -*-
# AI 智能体调用工具的入口：python agent_cli.py <工具名> '<JSON 参数>'，最后一行输出 JSON 结果。
import json
import sys

import tools

CAPABILITIES = {"monthly_sales": tools.monthly_sales, "top_products": tools.top_products, "team": tools.team}


def main(argv):
    if len(argv) < 2 or argv[1] not in CAPABILITIES:
        print(json.dumps({"ok": False, "error": "可用工具：" + ", ".join(CAPABILITIES)}, ensure_ascii=False))
        return 1
    try:
        args = json.loads(argv[2]) if len(argv) > 2 and argv[2].strip() else {}
        print(json.dumps({"ok": True, "result": CAPABILITIES[argv[1]](**args)}, ensure_ascii=False))
        return 0
    except Exception as e:
        print(json.dumps({"ok": False, "error": "%s: %s" % (type(e).__name__, e)}, ensure_ascii=False))
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
