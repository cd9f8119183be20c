# -*- coding: utf-8 -*-
# ==========================================================
# Skin: default (generated from Kelo's Appearance panel, overwritten on save)
# Change the colours in the designer, not in this file
# ==========================================================
from tkinter import ttk

COLORS = {
    "bg": "#f5f6f8",
    "surface": "#ffffff",
    "fg": "#1a2433",
    "primary": "#2b6de3",
    "border": "#c8d2e0",
    "tab_bg": "#e7ecf3",
}
FONT = ("Microsoft YaHei UI", 11)
FONT_BOLD = ("Microsoft YaHei UI", 11, "bold")


def apply(root):
    """Applies the skin to the window and every ttk widget."""
    root.configure(bg=COLORS["bg"])
    try:
        root.option_add("*Font", FONT)
        root.option_add("*Background", COLORS["bg"])
    except Exception:
        pass
    style = ttk.Style(root)
    try:
        style.theme_use("clam")
    except Exception:
        pass
    # The native Windows theme drops a tag's background on a Treeview (the striped rows of tables);
    # a child theme that looks the same lets tag_configure colours show.
    try:
        if "KeloTreeView" not in style.theme_names():
            style.theme_create("KeloTreeView", parent=style.theme_use())
        style.theme_use("KeloTreeView")
    except Exception:
        pass
    style.configure(".", background=COLORS["bg"], foreground=COLORS["fg"], font=FONT)
    style.configure("TFrame", background=COLORS["bg"])
    style.configure("TLabel", background=COLORS["bg"], foreground=COLORS["fg"])
    style.configure("TLabelframe", background=COLORS["bg"], bordercolor=COLORS["border"])
    style.configure("TLabelframe.Label", background=COLORS["bg"], foreground=COLORS["fg"])
    style.configure("TButton", background=COLORS["tab_bg"], foreground=COLORS["fg"], padding=(10, 4))
    style.map("TButton",
              background=[("active", COLORS["primary"]), ("pressed", COLORS["primary"])],
              foreground=[("active", "#ffffff"), ("pressed", "#ffffff")])
    style.configure("TEntry", fieldbackground=COLORS["surface"], foreground=COLORS["fg"],
                    bordercolor=COLORS["border"], insertcolor=COLORS["fg"])
    style.configure("TCombobox", fieldbackground=COLORS["surface"], background=COLORS["surface"],
                    foreground=COLORS["fg"], arrowcolor=COLORS["fg"])
    style.map("TCombobox", fieldbackground=[("readonly", COLORS["surface"])])
    style.configure("TSpinbox", fieldbackground=COLORS["surface"], foreground=COLORS["fg"])
    style.configure("TNotebook", background=COLORS["bg"], bordercolor=COLORS["border"])
    style.configure("TNotebook.Tab", background=COLORS["tab_bg"], foreground=COLORS["fg"], padding=(12, 5))
    style.map("TNotebook.Tab",
              background=[("selected", COLORS["surface"])],
              foreground=[("selected", COLORS["primary"])])
    style.configure("Treeview", background=COLORS["surface"], fieldbackground=COLORS["surface"],
                    foreground=COLORS["fg"], rowheight=24)
    style.map("Treeview",
              background=[("selected", COLORS["primary"])],
              foreground=[("selected", "#ffffff")])
    style.configure("Treeview.Heading", background=COLORS["tab_bg"], foreground=COLORS["fg"], font=FONT_BOLD)
    style.configure("TProgressbar", background=COLORS["primary"], troughcolor=COLORS["tab_bg"])
    style.configure("TScale", background=COLORS["bg"], troughcolor=COLORS["tab_bg"])
