# -*- coding: utf-8 -*-
# 控制台工程：你的代码写在这个文件里（Kelo 不会覆盖它）  #{zh}
# Console project: your code goes in this file (Kelo never overwrites it)  #{en}
# 写完保存，点工具栏「运行」（或 F5）看输出结果。  #{zh}
# Save, then press Run on the toolbar (or F5) to see the output.  #{en}


def main():
    print("Hello, Kelo!")
    name = input("你叫什么名字？")  #{zh}
    name = input("What is your name? ")  #{en}
    print("你好，{}！欢迎学习 Python。".format(name))  #{zh}
    print("Hello, {}! Welcome to Python.".format(name))  #{en}

    # 九九乘法表：把下面三行前面的 # 去掉试试  #{zh}
    # Times table: remove the # in front of the three lines below  #{en}
    # for i in range(1, 10):
    #     row = ["{}x{}={}".format(j, i, i * j) for j in range(1, i + 1)]
    #     print("  ".join(row))


if __name__ == "__main__":
    main()
