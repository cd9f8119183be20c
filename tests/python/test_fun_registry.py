# Registry: names resolve per form and globally, the newest registration wins, place options are
# remembered for show(), and the old global names of 1.x code answer.
import os
import tkinter as tk

from conftest import add


def two_forms(fun, root):
    frames = {}
    labels = {}
    for form_name in ("Form1", "Form2"):
        prev = fun.set_form(form_name)
        frame = tk.Frame(root)
        frame.place(x=0, y=0, relwidth=1, relheight=1)
        fun.register(form_name, frame)
        label = tk.Label(frame, text=form_name)
        label.place(x=10, y=10)
        fun.register("Label1", label)
        fun.set_form(prev)
        frames[form_name], labels[form_name] = frame, label
    return labels


def test_equal_names_on_two_forms_stay_apart(fun, root):
    labels = two_forms(fun, root)
    fun.set_text("Label1", "x")
    assert labels["Form2"].cget("text") == "x"          # the one registered last
    assert labels["Form1"].cget("text") == "Form1"
    fun.set_text("Label1", "y", uiName="Form1")
    assert labels["Form1"].cget("text") == "y"
    fun.set_text("Label1", "z", uiName="form1")            # form names ignore case
    assert labels["Form1"].cget("text") == "z"
    assert fun.get_text("Label1", uiName="FORM1") == "z"
    assert fun.GetText("Form1", "Label1") == "z"


def test_get_prefers_current_form_then_last_registration(fun, root):
    labels = two_forms(fun, root)
    assert fun.get("Label1") is labels["Form2"]
    prev = fun.set_form("Form1")
    assert prev == ""
    assert fun.current_form() == "Form1"
    assert fun.get("Label1") is labels["Form1"]
    assert fun.set_form(prev) == "Form1"
    assert fun.get("Label1", uiName="Form1") is labels["Form1"]
    assert fun.get("Label1", "dflt", uiName="Form3") == "dflt"   # unknown form: the default
    assert fun.get("Nope", 7) == 7
    assert fun.get_element("Label1") is labels["Form2"]


def test_unknown_widget_in_named_form_falls_back_to_global_table(fun, root):
    labels = two_forms(fun, root)
    fun.set_text("Label1", "g", uiName="NoSuchForm")
    assert labels["Form2"].cget("text") == "g"


def test_register_records_true_place_options_and_show_restores_them(fun, form, root):
    label = add(fun, form, "Label1", tk.Label(form, text="a"), relx=0.25, y=40, relwidth=0.5, height=30)
    assert fun._place["Label1"] == {"relx": 0.25, "y": 40, "relwidth": 0.5, "height": 30, "anchor": "nw"}
    fun.show("Label1", False)
    root.update()
    assert not label.winfo_ismapped()
    fun.show("Label1")
    root.update()
    assert label.winfo_ismapped()
    assert (label.winfo_x(), label.winfo_y(), label.winfo_width(), label.winfo_height()) == (100, 40, 200, 30)


def test_destroy_element_unregisters_everywhere(fun, form):
    label = add(fun, form, "Label1", tk.Label(form))
    fun.DestroyElement("Form1", "Label1")
    assert not label.winfo_exists()
    assert fun.get("Label1") is None
    assert fun.get("Label1", uiName="Form1") is None
    assert fun.get_text("Label1") == ""


def test_register_var_and_module_attribute_hooks(fun, root):
    var = tk.BooleanVar(value=True)
    assert fun.register_var("Check1", var) is var
    assert fun._vars["Check1"] is var
    assert fun.G_TKRoot is root and fun.G_Root is root and fun.G_RootWindow is root
    here = os.path.dirname(os.path.abspath(fun.__file__))
    assert fun.G_ExeDir == here
    assert fun.G_ResDir == here
    assert fun.G_UserVarDict == {}
    try:
        fun.NoSuchThing
    except AttributeError:
        pass
    else:
        raise AssertionError("unknown module attribute must raise AttributeError")
