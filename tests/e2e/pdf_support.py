"""Reads a printed job back as pages of 66 lines, from a raw file or from a
PDF, so that the two can be laid side by side."""
import re
import subprocess

PAGE_LINES = 66
WORD = re.compile(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>')


def raw_pages(data):
    """The raw job's pages: lists of 66 lines, each the list of its words."""
    lines = data.decode("latin-1").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    pages = []
    for start in range(0, len(lines), PAGE_LINES):
        page = [line.split() for line in lines[start:start + PAGE_LINES]]
        pages.append(page + [[] for _ in range(PAGE_LINES - len(page))])
    return pages


def pdf_pages(path, first_line=3):
    """The PDF's pages the same way, each word put on its line by its height on
    the sheet. The line pitch is the smallest gap between two lines; the highest
    word of the first page stands on first_line. A word off the 66-line grid
    fails the run."""
    html = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True,
                          text=True).stdout
    sheets = [sorted((float(y), float(x), text) for x, y, text in WORD.findall(chunk))
              for chunk in html.split("<page ")[1:]]
    heights = sorted({round(y, 2) for sheet in sheets for y, _, _ in sheet})
    pitch = min(b - a for a, b in zip(heights, heights[1:]))
    top = sheets[0][0][0] - (first_line - 1) * pitch
    pages = []
    for number, sheet in enumerate(sheets, 1):
        page = [[] for _ in range(PAGE_LINES)]
        for y, _, text in sheet:  # top to bottom, left to right
            line = (y - top) / pitch
            if abs(line - round(line)) > 0.05 or not 0 <= round(line) < PAGE_LINES:
                raise SystemExit(f"FAILED: {text!r} on sheet {number} is off the 66-line grid")
            page[round(line)].append(text)
        pages.append(page)
    return pages


def shape(page):
    """How many words stand on each line: what two jobs of one design share."""
    return [len(words) for words in page]
