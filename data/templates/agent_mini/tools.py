# -*- coding: utf-8 -*-
# AI 小助手能调用的工具。想让它会更多本事，就在这里加函数，再写进 agent_cli.json。
import ast
import datetime
import operator

_OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv,
        ast.Pow: operator.pow, ast.Mod: operator.mod, ast.USub: operator.neg, ast.UAdd: operator.pos}


def now():
    """现在的日期和时间。"""
    return datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")


def calc(expression):
    """算一个四则运算表达式（只认数字和 + - * / ** % 括号）。"""
    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.BinOp) and type(node.op) in _OPS:
            return _OPS[type(node.op)](walk(node.left), walk(node.right))
        if isinstance(node, ast.UnaryOp) and type(node.op) in _OPS:
            return _OPS[type(node.op)](walk(node.operand))
        raise ValueError("只能算数字表达式")
    return walk(ast.parse(str(expression), mode="eval"))


def word_count(text):
    """数一段文字有多少个字（不算空白）。"""
    return sum(1 for ch in str(text) if not ch.isspace())
