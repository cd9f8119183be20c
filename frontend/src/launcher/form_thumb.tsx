// A small picture of a form: its rectangle, title bar and widgets as boxes with their text,
// scaled to fit the box given.
interface ThumbForm {
  width?: number;
  height?: number;
  bgColor?: string;
  title?: string;
  widgets?: unknown[];
}

interface ThumbWidget {
  type?: string;
  x?: number;
  y?: number;
  w?: number;
  h?: number;
  parentId?: string | null;
  props?: Record<string, unknown>;
}

export function thumbScale(form: { width: number; height: number }, box: { width: number; height: number }): number {
  return Math.max(0.2, Math.min(box.width / form.width, box.height / form.height));
}

export function FormThumb({ form, width, height }: { form: ThumbForm; width: number; height: number }) {
  const fw = form.width ?? 900;
  const fh = form.height ?? 600;
  const s = thumbScale({ width: fw, height: fh + 24 }, { width, height });
  const widgets = (form.widgets ?? []) as ThumbWidget[];
  return (
    <div class="thumb" style={{ width: `${fw * s}px`, height: `${(fh + 24) * s}px` }} aria-hidden="true">
      <div class="thumb-title" style={{ height: `${24 * s}px` }} />
      <div class="thumb-client" style={{ background: form.bgColor ?? '#f8f9fa', height: `${fh * s}px` }}>
        {widgets
          .filter((w) => !w.parentId)
          .map((w, i) => {
            const text = typeof w.props?.text === 'string' ? w.props.text : '';
            const bg = typeof w.props?.bg === 'string' ? w.props.bg : undefined;
            return (
              <div
                key={i}
                class={`thumb-w thumb-${(w.type ?? '').toLowerCase()}`}
                style={{
                  left: `${(w.x ?? 0) * s}px`,
                  top: `${(w.y ?? 0) * s}px`,
                  width: `${(w.w ?? 80) * s}px`,
                  height: `${(w.h ?? 24) * s}px`,
                  background: bg,
                  fontSize: `${Math.max(6, 12 * s)}px`,
                }}
              >
                {text}
              </div>
            );
          })}
      </div>
    </div>
  );
}
