# -*- coding: utf-8 -*-
# 在线医生的数据服务：科室、常见症状和今天的挂号人数（示例数据）。
# 接上 AI 智能体之后，它可以调用这里的函数回答「头疼挂什么科」这样的问题。

DEPARTMENTS = [
    {"name": "内科", "symptoms": ["发烧", "咳嗽", "头疼", "乏力"], "today": 42},
    {"name": "外科", "symptoms": ["外伤", "骨折", "扭伤"], "today": 18},
    {"name": "儿科", "symptoms": ["小儿发烧", "小儿咳嗽", "腹泻"], "today": 35},
    {"name": "眼科", "symptoms": ["眼睛痛", "视力下降", "眼红"], "today": 12},
    {"name": "口腔科", "symptoms": ["牙疼", "牙龈出血"], "today": 20},
    {"name": "皮肤科", "symptoms": ["皮疹", "瘙痒", "过敏"], "today": 16},
]


def departments():
    """全部科室：名称、常见症状、今日挂号人数。"""
    return [dict(d) for d in DEPARTMENTS]


def find_department(symptom):
    """按症状找科室；找不到时建议先看内科。"""
    symptom = str(symptom).strip()
    for d in DEPARTMENTS:
        if any(symptom in s or s in symptom for s in d["symptoms"]):
            return {"symptom": symptom, "department": d["name"]}
    return {"symptom": symptom, "department": "内科", "note": "没有完全对应的科室，建议先看内科"}


def registrations():
    """今日各科挂号人数，从多到少。"""
    return sorted(([d["name"], d["today"]] for d in DEPARTMENTS), key=lambda r: -r[1])
