# -*- coding: utf-8 -*-
# 控制台工程：你的代码写在这个文件里（Kelo 不会覆盖它）
# 写完保存，点工具栏「运行」（或 F5）看输出结果。


def main():
    print("Hello, Kelo!")
    name = input("你叫什么名字？")
    print("你好，{}！欢迎学习 Python。".format(name))

    # 九九乘法表：把下面三行前面的 # 去掉试试
    # for i in range(1, 10):
    #     row = ["{}x{}={}".format(j, i, i * j) for j in range(1, i + 1)]
    #     print("  ".join(row))


if __name__ == "__main__":
    main()
