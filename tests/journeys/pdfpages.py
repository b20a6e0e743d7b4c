"""Pages of PDF files as poppler draws them (pdftoppm), compared pixel by pixel."""

import os
import subprocess


def render(pdf, page, out_prefix, dpi=50):
    """Renders one page to a PPM; returns (width, height, rgb bytes)."""
    subprocess.run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(dpi), "-singlefile", pdf, out_prefix],
                   check=True, capture_output=True, timeout=60)
    with open(out_prefix + ".ppm", "rb") as f:
        data = f.read()
    # Binary PPM: "P6\n<w> <h>\n255\n" then the pixels.
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][-width * height * 3:]


def changed_pixels(original, changed, page, work_dir):
    """How many pixels of `page` differ clearly between two PDFs (same page size)."""
    w1, h1, a = render(original, page, os.path.join(work_dir, f"original-p{page}"))
    w2, h2, b = render(changed, page, os.path.join(work_dir, f"export-p{page}"))
    if (w1, h1) != (w2, h2):
        raise ValueError(f"page {page} is {w2}x{h2} in the export, {w1}x{h1} in the original")
    return sum(1 for i in range(0, len(a), 3) if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 60)
