/*
 * Mirrors a TForm and its controls into page elements through the page bridge. A FormWindow
 * creates one element per control, stacked in creation order, and groups cell lattices into grids.
 * It then installs itself as the form's view and each ControlElement as its control's view. From
 * then on every model change calls Changed, which rebuilds the whole state as JSON and sends it;
 * focus moves go through ShowFocus and UpdateTabStop. Detach and Unhook cut the links in either
 * direction, so neither side reaches the other once one is gone.
 */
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
  // Any control class not matched above gets a Label element.
  return TElementKind::Label;
}

// What every control's element shows alike: place, visibility, font and the texts
// assistive technology is given.
TJson Common(const TControl& c) {
  TJson j;
  // Negative sizes go to the page as 0.
  j.Add("x", c.Left()).Add("y", c.Top()).Add("w", std::max(0, c.Width()));
  j.Add("h", std::max(0, c.Height()));
  j.Add("visible", c.Visible()).Add("enabled", c.Enabled());
  j.Add("family", CssFontFamily(c.Font().Name)).Add("size", CssFontSize(c.Font().Height));
  j.Add("bold", c.Font().Bold);
  j.Add("name", c.AccessibleName()).Add("desc", c.AccessibleDescription());
  j.Add("hidden", c.AccessibleHidden());
  return j;
}

}  // namespace

// One counter serves windows, controls and grids, so every id is unique across them and starts at
// 1; 0 is left to mean none, as the tab stops and the cursor's cell use it.
int NewElementId() {
  static int last = 0;
  return ++last;
}

// --- ControlElement

ControlElement::ControlElement(TControl& control, FormWindow& window, int id)
    : control_(&control), window_(window), id_(id) {}

void ControlElement::Changed() {
  // A detached element no longer touches its control.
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
  // After the sync, a member of a grid has the grid's name recomputed, since its own text can be
  // part of that name.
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
  // 0 when the cursor's position has no cell or that cell has no element.
  j.Add("cell", shown ? shown->Id() : 0);
  if (cell) {
    // Around the cell, in the gap between cells, so the number stays in full view.
    constexpr int kGap = 3;
    // Example: a cell at (40, 40), 30 by 30, gives a frame at (37, 37), 36 by 36.
    j.Add("fx", cell->Left() - kGap).Add("fy", cell->Top() - kGap);
    j.Add("fw", cell->Width() + 2 * kGap).Add("fh", cell->Height() + 2 * kGap);
  }
  page::SyncControl(id_, j.Text());
}

// --- FormWindow

FormWindow::FormWindow(TForm& form, bool dialog)
    : form_(&form), dialog_(dialog), id_(NewElementId()) {
  // The window must exist in the page before any control is created inside it.
  page::CreateWindow(id_, dialog_, form.Name());
  // Each control lies above those made before it: a cover made last takes the clicks
  // on everything under it, as the form finds it.
  int stacking = 0;
  for (TControl* c : form.Controls()) {
    auto element = std::make_unique<ControlElement>(*c, *this, NewElementId());
    page::CreateControl(id_, element->Id(), KindOf(*c), c->Name(), ++stacking);
    elements_.push_back(std::move(element));
  }
  // Grids come after all elements, because MakeGrids looks up each cell's element id.
  MakeGrids();
  Changed();
  for (auto& e : elements_) e->Changed();
  // The views are installed last, so model changes report here only once every element exists and
  // has had its first full sync.
  form.SetView(this);
  for (auto& e : elements_) e->Control()->SetView(e.get());
  UpdateTabStop();
}

FormWindow::~FormWindow() {
  // Unhook runs first, so the form and its controls stop calling into this object before it goes.
  Unhook();
  page::DestroyWindow(id_);
}

void FormWindow::MakeGrids() {
  // A cursor's cells are its grid, row by row; a lattice of labels no cursor walks is a
  // grid of its own, read as the cursor's is, though the keyboard does not walk it.
  for (TCellGrid& found : FindCellGrids(*form_)) {
    std::vector<int> ids;
    // The ids are gathered before found.cells is moved into the grid.
    for (const TControl* cell : found.cells) ids.push_back(ElementOf(cell)->Id());
    Grid grid{NewElementId(), found.cursor, std::move(found.cells), {}};
    if (grid.cursor) {
      page::MakeGroup(id_, grid.id, ElementOf(grid.cursor)->Id(), ids, found.columns, 0, 0, 0, 0);
    } else {
      // A grid without a cursor is placed by its bounding box, from the first cell's top-left to
      // the last cell's bottom-right. For example, a first cell at (10, 20) and a last at (100,
      // 110), each 30 by 30, give width 120 and height 120.
      const TControl* first = grid.cells.front();
      const TControl* last = grid.cells.back();
      page::MakeGroup(id_, grid.id, 0, ids, found.columns, first->Left(), first->Top(),
                      last->Left() + last->Width() - first->Left(),
                      last->Top() + last->Height() - first->Top());
    }
    grids_.push_back(std::move(grid));
  }
}

const FormWindow::Grid* FormWindow::GridOf(const TControl& control) const {
  for (const Grid& g : grids_) {
    // The first grid that holds the control is the one returned.
    if (g.cursor == &control) return &g;
    if (std::find(g.cells.begin(), g.cells.end(), &control) != g.cells.end()) return &g;
  }
  return nullptr;
}

std::string FormWindow::GridName(const Grid& grid) const {
  // A temporary TCellGrid with 0 columns is built only to reuse CellGridName.
  return CellGridName(TCellGrid{grid.cursor, grid.cells, 0});
}

void FormWindow::RefreshGridName(const TControl& member) {
  for (Grid& g : grids_) {
    if (g.cursor != &member && std::find(g.cells.begin(), g.cells.end(), &member) == g.cells.end())
      continue;
    std::string name = GridName(g);
    // The page is told only when the name differs from the one it was last sent.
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
  // Tells the page whether this window belongs to the application's main form.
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
  // Only controls that can take the focus count as stops.
  for (TControl* c : form_->TabOrderControls())
    if (c->CanFocus()) order.push_back(c);
  TControl* stop = form_->ActiveControl();
  // A focus that is unset or can no longer be taken falls back to the first stop.
  if (!stop || !stop->CanFocus()) stop = order.empty() ? nullptr : order.front();
  auto id = [this](const TControl* c) {
    const ControlElement* e = c ? ElementOf(c) : nullptr;
    return e ? e->Id() : 0;
  };
  const int stops[3] = {id(stop), order.empty() ? 0 : id(order.front()),
                        order.empty() ? 0 : id(order.back())};
  // tab_stops_ starts at -1, which no id (0, or a counter value from 1) equals, so the first call
  // always sends; later calls send only when one of the three ids changed.
  if (std::equal(std::begin(stops), std::end(stops), std::begin(tab_stops_))) return;
  std::copy(std::begin(stops), std::end(stops), std::begin(tab_stops_));
  page::SetTabStops(id_, stops[0], stops[1], stops[2]);
}

void FormWindow::Detach() {
  form_ = nullptr;
  for (auto& e : elements_) e->Detach();
  // Dropping the grids and the element links means no later Changed or RefreshGridName reaches a
  // control.
  grids_.clear();
}

void FormWindow::Unhook() {
  // Only links that still point here are cleared, so another view installed on the form or a
  // control meanwhile is left alone.
  if (form_ && form_->View() == this) form_->SetView(nullptr);
  for (auto& e : elements_)
    if (TControl* c = e->Control(); c && c->View() == e.get()) c->SetView(nullptr);
  Detach();
}

}  // namespace platform::web
