#include "platform/web/form_window.h"

#include <algorithm>

#include "platform/toolkit/application.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_look.h"

namespace platform::web {
namespace {

using page::TElementKind;
using page::TJson;

TElementKind KindOf(const TControl& c) {
  if (dynamic_cast<const TButton*>(&c)) return TElementKind::Button;
  if (dynamic_cast<const TRadioGroup*>(&c)) return TElementKind::RadioGroup;
  if (dynamic_cast<const TEdit*>(&c)) return TElementKind::Edit;
  if (dynamic_cast<const TCellCursor*>(&c)) return TElementKind::CellCursor;
  return TElementKind::Label;
}

// What every control's element shows alike: place, visibility, font and the texts
// assistive technology is given.
TJson Common(const TControl& c) {
  TJson j;
  j.Add("x", c.Left()).Add("y", c.Top()).Add("w", std::max(0, c.Width()));
  j.Add("h", std::max(0, c.Height()));
  j.Add("visible", c.Visible()).Add("enabled", c.Enabled());
  j.Add("family", CssFontFamily(c.Font().Name)).Add("size", CssFontSize(c.Font().Height));
  j.Add("bold", c.Font().Bold);
  j.Add("name", c.AccessibleName()).Add("desc", c.AccessibleDescription());
  j.Add("hidden", c.AccessibleHidden());
  return j;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

int NewElementId() {
  static int last = 0;
  return ++last;
}

// --- ControlElement

ControlElement::ControlElement(TControl& control, FormWindow& window, int id)
    : control_(&control), window_(window), id_(id) {}

void ControlElement::Changed() {
  if (!control_) return;
  if (auto* l = dynamic_cast<TLabel*>(control_))
    SyncLabel(*l);
  else if (auto* b = dynamic_cast<TButton*>(control_))
    SyncButton(*b);
  else if (auto* r = dynamic_cast<TRadioGroup*>(control_))
    SyncRadioGroup(*r);
  else if (auto* e = dynamic_cast<TEdit*>(control_))
    SyncEdit(*e);
  else if (auto* k = dynamic_cast<TCellCursor*>(control_))
    SyncCellCursor(*k);
  if (window_.GridOf(*control_)) window_.RefreshGridName(*control_);
}

void ControlElement::SyncLabel(const TLabel& l) {
  TJson j = Common(l);
  // A label hidden from assistive technology (a covered card's cell) shows the form's
  // background only: its caption never reaches the page at all, and its fill (a marked
  // cell's red) is not drawn either.
  j.Add("caption", l.AccessibleHidden() ? std::string() : l.Caption());
  j.Add("color", CssColor(l.FontColor()));
  if (l.Transparent() || l.AccessibleHidden())
    j.AddNull("fill");
  else
    j.Add("fill", CssColor(l.Color()));
  j.Add("align", static_cast<int>(l.Alignment()));
  j.Add("vcenter", l.CenterVertically()).Add("auto", l.AutoSize());
  j.Add("checkable", l.AccessibleCheckable()).Add("checked", l.AccessibleChecked());
  page::SyncControl(id_, j.Text());
}

void ControlElement::SyncButton(const TButton& b) {
  TJson j = Common(b);
  j.Add("caption", b.Caption());
  page::SyncControl(id_, j.Text());
}

void ControlElement::SyncRadioGroup(const TRadioGroup& g) {
  TJson j = Common(g);
  j.Add("caption", g.Caption()).Add("items", g.Items()).Add("index", g.ItemIndex());
  page::SyncControl(id_, j.Text());
}

void ControlElement::SyncEdit(const TEdit& e) {
  TJson j = Common(e);
  j.Add("text", e.Text()).Add("selStart", e.SelStart()).Add("selLength", e.SelLength());
  page::SyncControl(id_, j.Text());
}

void ControlElement::SyncCellCursor(const TCellCursor& k) {
  TJson j = Common(k);
  const TControl* cell = k.Cell(k.Cursor());
  const ControlElement* shown = cell ? window_.ElementOf(cell) : nullptr;
  j.Add("cell", shown ? shown->Id() : 0);
  if (cell) {
    // Around the cell, in the gap between cells, so the number stays in full view.
    constexpr int kGap = 3;
    j.Add("fx", cell->Left() - kGap).Add("fy", cell->Top() - kGap);
    j.Add("fw", cell->Width() + 2 * kGap).Add("fh", cell->Height() + 2 * kGap);
  }
  page::SyncControl(id_, j.Text());
}

// --- FormWindow

FormWindow::FormWindow(TForm& form, bool dialog)
    : form_(&form), dialog_(dialog), id_(NewElementId()) {
  page::CreateWindow(id_, dialog_, form.Name());
  // Each control lies above those made before it: a cover made last takes the clicks
  // on everything under it, as the form finds it.
  int stacking = 0;
  for (TControl* c : form.Controls()) {
    auto element = std::make_unique<ControlElement>(*c, *this, NewElementId());
    page::CreateControl(id_, element->Id(), KindOf(*c), c->Name(), ++stacking);
    elements_.push_back(std::move(element));
  }
  MakeGrids();
  Changed();
  for (auto& e : elements_) e->Changed();
  form.SetView(this);
  for (auto& e : elements_) e->Control()->SetView(e.get());
  UpdateTabStop();
}

FormWindow::~FormWindow() {
  Unhook();
  page::DestroyWindow(id_);
}

void FormWindow::MakeGrids() {
  auto grouped = [this](const TControl* c) { return GridOf(*c) != nullptr; };
  // A cell cursor's cells are its grid, row by row.
  for (TControl* c : form_->Controls()) {
    auto* cursor = dynamic_cast<TCellCursor*>(c);
    if (!cursor) continue;
    Grid grid{NewElementId(), cursor, {}, {}};
    std::vector<int> ids;
    for (int n = 1; n <= cursor->Columns() * cursor->Rows(); ++n) {
      TControl* cell = cursor->Cell(n);
      const ControlElement* e = cell ? ElementOf(cell) : nullptr;
      if (!e || !dynamic_cast<TLabel*>(cell) || grouped(cell)) break;
      grid.cells.push_back(cell);
      ids.push_back(e->Id());
    }
    if (static_cast<int>(ids.size()) != cursor->Columns() * cursor->Rows()) continue;
    page::MakeGroup(id_, grid.id, ElementOf(cursor)->Id(), ids, cursor->Columns(), 0, 0, 0, 0);
    grids_.push_back(std::move(grid));
  }
  // Labels of one size, made one after the other, that fill a lattice of two rows and
  // two columns or more row by row, are a grid of their own (a card without a cursor),
  // read as the cursor's is, though the keyboard does not walk it.
  const std::vector<TControl*>& controls = form_->Controls();
  auto fits = [&](std::size_t k, const TControl* first) {
    auto* l = dynamic_cast<const TLabel*>(controls[k]);
    return l && !l->AutoSize() && !grouped(l) && l->Width() == first->Width() &&
           l->Height() == first->Height() && l->Width() > 0 && l->Height() > 0;
  };
  std::size_t i = 0;
  while (i < controls.size()) {
    const TControl* first = controls[i];
    if (!fits(i, first)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < controls.size() && fits(end, first)) ++end;
    const int count = static_cast<int>(end - i);
    int columns = 1;
    while (columns < count && controls[i + columns]->Top() == first->Top()) ++columns;
    const int rows = columns > 0 ? count / columns : 0;
    bool lattice = columns >= 2 && rows >= 2 && rows * columns == count;
    const int dx = lattice ? controls[i + 1]->Left() - first->Left() : 0;
    const int dy = lattice ? controls[i + columns]->Top() - first->Top() : 0;
    lattice = lattice && dx >= first->Width() && dy >= first->Height();
    for (int k = 0; lattice && k < count; ++k) {
      const TControl* c = controls[i + k];
      lattice = c->Left() == first->Left() + (k % columns) * dx &&
                c->Top() == first->Top() + (k / columns) * dy;
    }
    if (lattice) {
      Grid grid{NewElementId(), nullptr, {}, {}};
      std::vector<int> ids;
      for (std::size_t k = i; k < end; ++k) {
        grid.cells.push_back(controls[k]);
        ids.push_back(ElementOf(controls[k])->Id());
      }
      page::MakeGroup(id_, grid.id, 0, ids, columns, first->Left(), first->Top(),
                      (columns - 1) * dx + first->Width(), (rows - 1) * dy + first->Height());
      grids_.push_back(std::move(grid));
    }
    i = end;
  }
}

const FormWindow::Grid* FormWindow::GridOf(const TControl& control) const {
  for (const Grid& g : grids_) {
    if (g.cursor == &control) return &g;
    if (std::find(g.cells.begin(), g.cells.end(), &control) != g.cells.end()) return &g;
  }
  return nullptr;
}

std::string FormWindow::GridName(const Grid& grid) const {
  if (grid.cursor && !grid.cursor->AccessibleName().empty()) return grid.cursor->AccessibleName();
  // The words every cell's name begins with ("PCのカード" of "PCのカード 2行3列 7"), each
  // cell keeping at least one word of its own.
  std::vector<std::string> common;
  bool first = true;
  for (const TControl* cell : grid.cells) {
    const std::vector<std::string> words = Words(cell->AccessibleName());
    if (words.size() < 2) return {};
    if (first) {
      common.assign(words.begin(), words.end() - 1);
      first = false;
      continue;
    }
    std::size_t shared = 0;
    while (shared < common.size() && shared + 1 < words.size() && common[shared] == words[shared])
      ++shared;
    common.resize(shared);
  }
  std::string name;
  for (const std::string& w : common) name += (name.empty() ? "" : " ") + w;
  return name;
}

void FormWindow::RefreshGridName(const TControl& member) {
  for (Grid& g : grids_) {
    if (g.cursor != &member && std::find(g.cells.begin(), g.cells.end(), &member) == g.cells.end())
      continue;
    std::string name = GridName(g);
    if (name == g.shown_name) return;
    g.shown_name = std::move(name);
    page::GroupName(g.id, g.shown_name);
    return;
  }
}

void FormWindow::Changed() {
  if (!form_) return;
  TJson j;
  j.Add("caption", form_->Caption()).Add("width", form_->ClientWidth());
  j.Add("height", form_->ClientHeight()).Add("color", CssColor(form_->Color()));
  j.Add("family", CssFontFamily(form_->Font().Name)).Add("size", CssFontSize(form_->Font().Height));
  j.Add("bold", form_->Font().Bold).Add("desc", form_->AccessibleDescription());
  j.Add("main", Application().MainForm() == form_);
  page::WindowState(id_, j.Text());
}

void FormWindow::ActiveControlChanged() {
  if (!form_) return;
  ShowFocus(form_->ActiveControl());
  UpdateTabStop();
}

ControlElement* FormWindow::ElementOf(const TControl* control) const {
  for (const auto& e : elements_)
    if (e->Control() == control) return e.get();
  return nullptr;
}

ControlElement* FormWindow::ElementById(int id) const {
  for (const auto& e : elements_)
    if (e->Id() == id) return e.get();
  return nullptr;
}

TControl* FormWindow::ControlById(int id) const {
  ControlElement* e = ElementById(id);
  return e ? e->Control() : nullptr;
}

void FormWindow::ShowFocus(TControl* control) {
  ControlElement* e = control ? ElementOf(control) : nullptr;
  if (!e) return;
  page::Focus(e->Id());
  // The field shows the selection the model holds: all of it after a Tab or as a
  // dialog opens.
  if (auto* edit = dynamic_cast<TEdit*>(control))
    page::ShowEditText(e->Id(), edit->Text(), edit->SelStart(), edit->SelLength());
}

void FormWindow::UpdateTabStop() {
  if (!form_) return;
  std::vector<TControl*> order;
  for (TControl* c : form_->TabOrderControls())
    if (c->CanFocus()) order.push_back(c);
  TControl* stop = form_->ActiveControl();
  if (!stop || !stop->CanFocus()) stop = order.empty() ? nullptr : order.front();
  auto id = [this](const TControl* c) {
    const ControlElement* e = c ? ElementOf(c) : nullptr;
    return e ? e->Id() : 0;
  };
  const int stops[3] = {id(stop), order.empty() ? 0 : id(order.front()),
                        order.empty() ? 0 : id(order.back())};
  if (std::equal(std::begin(stops), std::end(stops), std::begin(tab_stops_))) return;
  std::copy(std::begin(stops), std::end(stops), std::begin(tab_stops_));
  page::SetTabStops(id_, stops[0], stops[1], stops[2]);
}

void FormWindow::Detach() {
  form_ = nullptr;
  for (auto& e : elements_) e->Detach();
  grids_.clear();
}

void FormWindow::Unhook() {
  if (form_ && form_->View() == this) form_->SetView(nullptr);
  for (auto& e : elements_)
    if (TControl* c = e->Control(); c && c->View() == e.get()) c->SetView(nullptr);
  Detach();
}

}  // namespace platform::web
