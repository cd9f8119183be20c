// The stack of positions that jumps to definitions leave behind (30 at most). Apart from the
// editor component, so that the editor's model holds it without loading the code view's chunk.
export interface NavPos {
  file: string;
  line: number;
}

export const NAV_STACK_SIZE = 30;

/** Positions left by jumps; the oldest is dropped past the limit. */
export class NavStack {
  private items: NavPos[] = [];

  push(p: NavPos): void {
    const top = this.items[this.items.length - 1];
    if (top && top.file === p.file && top.line === p.line) return;
    this.items.push(p);
    if (this.items.length > NAV_STACK_SIZE) this.items.shift();
  }

  /** The last position whose file still exists; positions of vanished files are dropped. */
  pop(exists: (file: string) => boolean): NavPos | null {
    while (this.items.length) {
      const p = this.items.pop()!;
      if (exists(p.file)) return p;
    }
    return null;
  }

  get size(): number {
    return this.items.length;
  }
}
