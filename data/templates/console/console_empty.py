# -*- coding: utf-8 -*-
# 控制台工程：你的代码写在这个文件里（Kelo 不会覆盖它）


def main():
    pass


if __name__ == "__main__":
    main()
