# -*- coding: utf-8 -*-
# ==========================================================
# Event handlers for Form1 — your own code, Kelo keeps existing functions.
# Variables: import variables as v  ->  v.score = 10
# Widgets:   Fun.get("Label1").config(text="Hi")
# Runtime functions: kelo help fun   (one of them: kelo help fun set_text)
# ==========================================================

import Fun
import variables as v

# Current form name, so old-style Fun.xxx(uiName, ...) keeps working
uiName = "Form1"

def form1_load(event=None):
    """Runs when form Form1 loads"""
    # TODO: write your code here
    pass

def form1_close(event=None):
    """Runs when form Form1 is closed"""
    # TODO: write your code here
    pass

def form1_keydown(event=None):
    """Key down on the window; use event.keysym for Up/Down/Left/Right/Return/Escape, event.char for letters"""
    # TODO: write your code here
    pass

def Form1_m2_click(event=None):
    """Menu item "打开" clicked"""
    # TODO: write your code here
    pass

def Form1_m4_click(event=None):
    """Menu item "自动保存" clicked"""
    # TODO: write your code here
    pass

def Form1_m5_click(event=None):
    """Menu item "缩放" clicked"""
    # TODO: write your code here
    pass

def Form1_m6_click(event=None):
    """Menu item "关于" clicked"""
    # TODO: write your code here
    pass

def Button1_click(event=None):
    """Click event of Button "Button1" """
    # TODO: write your code here
    pass

def Button1_enter(event=None):
    """Mouse enter event of Button "Button1" """
    # TODO: write your code here
    pass

def Entry1_change(event=None):
    """Change event of Entry "Entry1" """
    # TODO: write your code here
    pass

def Combo1_change(event=None):
    """Selection changed event of Combo box "Combo1" """
    # TODO: write your code here
    pass

def Timer1_tick(event=None):
    """On tick event of Timer "Timer1" """
    # TODO: write your code here
    pass
