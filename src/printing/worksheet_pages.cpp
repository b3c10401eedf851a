// The worksheet pages: a grid of NV rows and NH columns of problems, each
// problem exactly 72 / NH characters wide, after a margin that centres them.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "console/text/numtext.hpp"
#include "design/operands.hpp"
#include "printing/page_header.hpp"
#include "printing/page_tables.hpp"
#include "printing/print_job.hpp"
#include "printing/problem_labels.hpp"

namespace tally {
namespace {

constexpr int kGridWidth = 72;

// The widths every line of a page is built from (÷ is integer division).
struct Layout {
  int c;   // one problem column: 72 ÷ NH
  int g;   // the left margin
  int h;   // positions before the point of a top-number field: C - DT - 1
  int h2;  // the same for a Multiplication bottom number: C - DB - 1
  int w;   // the widest operand's digits
  int v;   // Multiplication: the wider of top + DT and bottom + DB
  int k;   // Division: blanks before each problem
};

Layout LayoutFor(const WorksheetFormat& f) {
  Layout l{};
  l.c = ColumnsFor(f.nh).width;
  l.g = ColumnsFor(f.nh).margin;
  l.h = (kGridWidth - (f.dt + 1) * f.nh) / f.nh;
  l.h2 = (kGridWidth - (f.db + 1) * f.nh) / f.nh;
  l.w = WidestDigits(f);
  l.v = std::max(f.top_digits + f.dt, f.bottom_digits + f.db);
  l.k = (kGridWidth - (f.top_digits + f.dt + f.bottom_digits + f.db + 5) * f.nh) / f.nh;
  return l;
}

std::string Blanks(int n) {
  if (n < 0) throw std::out_of_range("negative blank run");
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string Repeat(int n, char c) {
  if (n < 0) throw std::out_of_range("negative run");
  return std::string(static_cast<std::size_t>(n), c);
}

// prefix, then `whole` "#", ".", `decimals` "#".
std::string Picture(std::string_view prefix, int whole, int decimals) {
  return std::string(prefix) + Repeat(whole, '#') + "." + Repeat(decimals, '#');
}

// Where a line examines ErrorAbortFlag.
enum class Checks {
  kNone,
  kAfterMarginAndLaterProblems,  // after the margin and every problem but the first
  kAfterEveryProblem,
};

struct PageWriter {
  std::vector<PrintPiece>& out;
  ColumnSpans* spans = nullptr;  // with labels: where each column's problems stand
  int row = 0;
  int at = 1;  // the printer column the next text starts at

  void Text(std::string text) {
    at += static_cast<int>(text.size());
    out.push_back({PieceKind::kText, std::move(text), 0});
  }
  // Text that belongs to the problem in `column`.
  void Field(int column, std::string text) {
    if (spans) spans->Add(column, at, text);
    Text(std::move(text));
  }
  // Where a row's label stands: beside the line of its first numbers.
  void LabelLine() {
    if (spans) out.push_back(RowLabel(row));
  }
  void Check() { out.push_back({PieceKind::kCheck, "", 0}); }
  void LineEnd() {
    at = 1;
    out.push_back({PieceKind::kLineEnd, "", 0});
  }
  void EmptyLines(int n) {
    for (int i = 0; i < n; ++i) LineEnd();
  }

  // The margin, then one field (with its blanks) per problem of the row.
  void Line(const Layout& l, int nh, Checks checks, const std::function<std::string(int)>& field) {
    Text(Blanks(l.g));
    if (checks == Checks::kAfterMarginAndLaterProblems) Check();
    for (int column = 1; column <= nh; ++column) {
      Field(column, field(column));
      if (checks == Checks::kAfterEveryProblem ||
          (checks == Checks::kAfterMarginAndLaterProblems && column > 1)) {
        Check();
      }
    }
    LineEnd();
  }
};

using OperandAt = std::function<double(int table, int column)>;

void AdditionRow(PageWriter& out, const WorksheetFormat& f, const Layout& l, const OperandAt& at) {
  const std::string field = Picture("", l.h, f.dt);
  const bool middle = HasMiddle(f);
  const std::string bottom =
      Picture(std::string(TypeRow(f.problem_type.value()).printed_sign) + " ", l.w, f.dt);
  out.LabelLine();
  out.Line(l, f.nh, Checks::kAfterMarginAndLaterProblems,
           [&](int c) { return FieldPicture(field, at(0, c)); });
  if (middle) {
    out.Line(l, f.nh, Checks::kAfterEveryProblem,
             [&](int c) { return FieldPicture(field, at(1, c)); });
  }
  out.Line(l, f.nh, middle ? Checks::kAfterEveryProblem : Checks::kNone, [&](int c) {
    return Blanks(l.h - l.w - 2) + FieldPicture(bottom, at(middle ? 2 : 1, c));
  });
  out.Line(l, f.nh, Checks::kAfterMarginAndLaterProblems,
           [&](int) { return Blanks(l.h - l.w) + Repeat(l.w + f.dt + 1, '-'); });
  const BlankLines& blanks = BlankLinesFor(f.nv);
  out.EmptyLines(middle ? blanks.after_row_with_middle : blanks.after_row);
}

void MultiplicationRow(PageWriter& out, const WorksheetFormat& f, const Layout& l,
                       const OperandAt& at) {
  const std::string top = Picture("", l.h, f.dt);
  // The "x" stands two columns left of the wider operand's first digit.
  const bool top_wider = f.top_digits + f.dt >= f.bottom_digits + f.db;
  const std::string lead =
      top_wider ? Blanks(l.h - f.top_digits - 2) + "x" : Blanks(l.h2 - f.bottom_digits - 2) + "x";
  const std::string bottom = top_wider ? Picture("", f.top_digits + f.dt - f.db + 1, f.db)
                                       : Picture(" ", f.bottom_digits, f.db);
  out.LabelLine();
  out.Line(l, f.nh, Checks::kAfterMarginAndLaterProblems,
           [&](int c) { return FieldPicture(top, at(0, c)); });
  out.Line(l, f.nh, Checks::kNone, [&](int c) { return lead + FieldPicture(bottom, at(1, c)); });
  out.Line(l, f.nh, Checks::kNone,
           [&](int) { return Blanks(f.dt + l.h - l.v) + Repeat(l.v + 1, '-'); });
  out.EmptyLines(BlankLinesFor(f.nv).after_row);
}

void DivisionRow(PageWriter& out, const WorksheetFormat& f, const Layout& l, const OperandAt& at) {
  out.Line(l, f.nh, Checks::kAfterMarginAndLaterProblems, [&](int) {
    return Blanks(f.top_digits + f.dt + l.k + 3) + Repeat(f.bottom_digits + f.db + 2, '_');
  });
  // The first problem's blanks go before the margin; the line is not examined.
  const std::string divisor = Picture("", f.top_digits, f.dt);
  const std::string dividend = Picture(" / ", f.bottom_digits, f.db);
  out.LabelLine();
  out.Text(Blanks(l.k));
  out.Text(Blanks(l.g));
  for (int c = 1; c <= f.nh; ++c) {
    out.Field(c, (c == 1 ? "" : Blanks(l.k)) + FieldPicture(divisor, at(0, c)));
    out.Field(c, FieldPicture(dividend, at(1, c)));
  }
  out.LineEnd();
  out.EmptyLines(BlankLinesFor(f.nv).after_division_row);
}

using RowLayout = void (*)(PageWriter&, const WorksheetFormat&, const Layout&, const OperandAt&);

RowLayout RowLayoutFor(const WorksheetFormat& f) {
  if (!f.problem_type) return nullptr;
  switch (*f.problem_type) {
    case ProblemType::kAddition:
    case ProblemType::kSubtraction:
      return AdditionRow;
    case ProblemType::kMultiplication:
      return HasMiddle(f) ? nullptr : MultiplicationRow;
    case ProblemType::kDivision:
      return DivisionRow;
  }
  return nullptr;
}

}  // namespace

std::vector<PrintPiece> WorksheetPieces(const PrintJob& job) {
  std::vector<PrintPiece> pieces;
  const WorksheetFormat& f = job.format;
  const RowLayout row_layout = RowLayoutFor(f);
  if (row_layout == nullptr) return pieces;
  const Layout layout = LayoutFor(f);
  const std::optional<SheetHeading> heading = HeadingOf(job);
  // About the pieces a page takes (a header, then per row up to four lines of
  // a tab and a text per problem), so that the vector is seldom moved.
  pieces.reserve(static_cast<std::size_t>(job.page_count * (16 + f.nv * 4 * (2 * f.nh + 2))));
  ColumnSpans spans(f.nh);
  PageWriter out{pieces, job.options.labels ? &spans : nullptr};
  std::vector<std::size_t> heads_at;  // where each page's column heads go
  for (int page = 1; page <= job.page_count; ++page) {
    AppendPageHeader(pieces, *f.problem_type, page, PageMode::kWorksheet, heading);
    heads_at.push_back(pieces.size());
    for (int row = 1; row <= f.nv; ++row) {
      out.row = row;
      const OperandAt at = [&](int table, int column) {
        return job.problems.tables[static_cast<std::size_t>(table)].At(column, row, page);
      };
      row_layout(out, f, layout, at);
    }
    out.EmptyLines(BlankLinesFor(f.nv).after_last_row);
    // A statement dropped on an unexamined line late in the page still ends
    // the job before the next page's header clears the flag.
    out.Check();
  }
  // The heads stand over the job's problems, the same on every page, so they
  // go in once the problems are written; each page's moves the later places.
  if (out.spans) {
    std::size_t inserted = 0;
    for (const std::size_t at : heads_at)
      inserted += InsertColumnHeads(pieces, at + inserted, spans);
  }
  return pieces;
}

}  // namespace tally
