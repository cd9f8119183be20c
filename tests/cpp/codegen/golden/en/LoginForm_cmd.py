# -*- coding: utf-8 -*-
# ==========================================================
# Event handlers for LoginForm — your own code, Kelo keeps existing functions.
# Variables: import variables as v  ->  v.score = 10
# Widgets:   Fun.get("Label1").config(text="Hi")
# Runtime functions: kelo help fun   (one of them: kelo help fun set_text)
# ==========================================================

import Fun
import variables as v

# Current form name, so old-style Fun.xxx(uiName, ...) keeps working
uiName = "LoginForm"

def login_form_load(event=None):
    """Runs when form LoginForm loads"""
    # TODO: write your code here
    pass

def login_form_close(event=None):
    """Runs when form LoginForm is closed"""
    # TODO: write your code here
    pass

def Table1_select(event=None):
    """Row selected event of Table "Table1" """
    # TODO: write your code here
    pass
