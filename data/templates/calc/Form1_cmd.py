# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 变量请使用： import variables as v  →  v.score = 10
# 控件请使用： Fun.get("Label1").config(text="你好")
# ==========================================================
import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"

# 按钮顺序和界面上一致：从左到右、从上到下
KEYS = ["7", "8", "9", "/",
        "4", "5", "6", "*",
        "1", "2", "3", "-",
        "C", "0", "=", "+"]


def show(number):
    """把数字显示到屏幕上：整数不带小数点，太长的结果保留 10 位有效数字"""
    if isinstance(number, float) and number.is_integer() and abs(number) < 1e15:
        text = str(int(number))
    elif isinstance(number, float):
        text = "{:.10g}".format(number)
    else:
        text = str(number)
    Fun.set_text("Entry1", text)


def current():
    try:
        return float(Fun.get_text("Entry1"))
    except ValueError:
        return 0.0


def calculate(a, op, b):
    if op == "+":
        return a + b
    if op == "-":
        return a - b
    if op == "*":
        return a * b
    if op == "/":
        if b == 0:
            return None
        return a / b
    return b


def press(key):
    """处理一次按键：数字、运算符、等号或清除"""
    if key.isdigit():
        text = Fun.get_text("Entry1")
        if v.typing and text not in ("0", "错误"):
            Fun.set_text("Entry1", text + key)
        else:
            Fun.set_text("Entry1", key)
        v.typing = True
    elif key == "C":
        v.acc, v.op, v.typing = 0.0, "", True
        Fun.set_text("Entry1", "0")
    elif key == "=":
        if v.op:
            result = calculate(v.acc, v.op, current())
            if result is None:
                Fun.set_text("Entry1", "错误")
            else:
                show(result)
            v.op = ""
        v.typing = False
    else:
        if v.op and v.typing:
            result = calculate(v.acc, v.op, current())
            if result is None:
                Fun.set_text("Entry1", "错误")
                v.op, v.typing = "", False
                return
            show(result)
        v.acc = current()
        v.op = key
        v.typing = False


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    Fun.set_text("Entry1", "0")


def Button1_click(event=None):
    press(KEYS[0])


def Button2_click(event=None):
    press(KEYS[1])


def Button3_click(event=None):
    press(KEYS[2])


def Button4_click(event=None):
    press(KEYS[3])


def Button5_click(event=None):
    press(KEYS[4])


def Button6_click(event=None):
    press(KEYS[5])


def Button7_click(event=None):
    press(KEYS[6])


def Button8_click(event=None):
    press(KEYS[7])


def Button9_click(event=None):
    press(KEYS[8])


def Button10_click(event=None):
    press(KEYS[9])


def Button11_click(event=None):
    press(KEYS[10])


def Button12_click(event=None):
    press(KEYS[11])


def Button13_click(event=None):
    press(KEYS[12])


def Button14_click(event=None):
    press(KEYS[13])


def Button15_click(event=None):
    press(KEYS[14])


def Button16_click(event=None):
    press(KEYS[15])
