# -*- coding: utf-8 -*-
# AI 智能体调用应用能力的入口：python agent_cli.py <能力名> '<JSON 参数>'
# 最后一行输出 JSON 结果：{"ok": true, "result": ...} 或 {"ok": false, "error": "..."}。
import json
import sys

import finance_service

CAPABILITIES = {
    "summary": finance_service.summary,
    "by_category": finance_service.by_category,
    "list_expenses": finance_service.list_expenses,
    "add_expense": finance_service.add_expense,
    "this_month": finance_service.this_month,
}


def main(argv):
    if len(argv) < 2 or argv[1] not in CAPABILITIES:
        print(json.dumps({"ok": False, "error": "可用能力：" + ", ".join(CAPABILITIES)}, ensure_ascii=False))
        return 1
    try:
        args = json.loads(argv[2]) if len(argv) > 2 and argv[2].strip() else {}
        finance_service.init_db()
        result = CAPABILITIES[argv[1]](**args)
        print(json.dumps({"ok": True, "result": result}, ensure_ascii=False))
        return 0
    except Exception as e:
        print(json.dumps({"ok": False, "error": "%s: %s" % (type(e).__name__, e)}, ensure_ascii=False))
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
