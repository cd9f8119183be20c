def apply(root):
    """把皮肤应用到窗口和所有 ttk 控件。"""  #{zh}
    """Applies the skin to the window and every ttk widget."""  #{en}
    root.configure(bg=COLORS["bg"])
    try:
        root.option_add("*Font", FONT)
        root.option_add("*Background", COLORS["bg"])
    except Exception:
        pass
    style = ttk.Style(root)
    try:
        style.theme_use(__TTK_STYLE__)
    except Exception:
        pass
    # Windows 原生主题的 Treeview 会吞掉 tag 的 background（表格「显示行线」的隔行底色），  #{zh}
    # The native Windows theme drops a tag's background on a Treeview (the striped rows of tables);  #{en}
    # 派生一个同外观的子主题即可让 tag_configure 的颜色真正画出来。  #{zh}
    # a child theme that looks the same lets tag_configure colours show.  #{en}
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
