# -*- coding: utf-8 -*-
# 控制台工程：你的代码写在这个文件里（Kelo 不会覆盖它）
# 写完保存，点工具栏「运行」（或 F5）看输出结果。


def main():
    print("Hello, Kelo!")
    name = input("你叫什么名字？")
    print("你好，{}！欢迎学习 Python。".format(name))

    # 试试把下面的注释去掉，打印一张九九乘法表：
    # for i in range(1, 10):
    #     line = ""
    #     for j in range(1, i + 1):
    #         line += "{}×{}={:<4}".format(j, i, i * j)
    #     print(line)


if __name__ == "__main__":
    main()
