/*
 * Decides, before Qt's AT-SPI bridge sees a D-Bus message, whether it passes, is answered here or
 * is refused with an error. JudgeAtspiCall resolves the message's path to an accessible object the
 * way the bridge does. It then holds the interface against kInterfaces and HasOffer, the member
 * and exact signature against kMethods, and each integer argument against its Range through
 * InRange. Calls to org.freedesktop.DBus.Properties go instead to JudgeProperty, which checks
 * kPropertyCalls and kProperties. All tables are constexpr and searched linearly by Find, where
 * the first matching row wins. Answer values become verdict kinds through Follow, and every
 * refusal carries a D-Bus error type and a message.
 */
#include "platform/qt/atspi_calls.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <array>
#include <string_view>

namespace platform::qt {
namespace {

using std::string_view_literals::operator""sv;

// What an object must be for the bridge to serve an interface on it: the bridge's own
// rule for the interfaces it lists (Accessible.GetInterfaces). A call to an interface an
// object does not list reaches code that takes it for granted.
enum class Offers {
  kAlways,
  kComponent,
  kApplication,
  kAction,
  kText,
  kEditableText,
  kValue,
  kTable,
  kTableCell,
  kNothing,  // Qt 6.4's bridge has no such interface at all
};

// One row of kInterfaces: an AT-SPI interface name and the HasOffer test an object must pass
// before calls to that interface reach it.
struct Interface {
  std::string_view name;
  Offers offers;
};

// InterfaceNamed looks names up here exactly, and a name missing from the list is refused as
// unknown. The kNothing rows make their interfaces refused on every object, since HasOffer returns
// false for them.
constexpr std::array kInterfaces{
    Interface{"org.a11y.atspi.Accessible"sv, Offers::kAlways},
    Interface{"org.a11y.atspi.Component"sv, Offers::kComponent},
    Interface{"org.a11y.atspi.Application"sv, Offers::kApplication},
    Interface{"org.a11y.atspi.Action"sv, Offers::kAction},
    Interface{"org.a11y.atspi.Text"sv, Offers::kText},
    Interface{"org.a11y.atspi.EditableText"sv, Offers::kEditableText},
    Interface{"org.a11y.atspi.Value"sv, Offers::kValue},
    Interface{"org.a11y.atspi.Table"sv, Offers::kTable},
    Interface{"org.a11y.atspi.TableCell"sv, Offers::kTableCell},
    Interface{"org.a11y.atspi.Selection"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Image"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Document"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Hypertext"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Hyperlink"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Collection"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Cache"sv, Offers::kNothing},
    Interface{"org.a11y.atspi.Socket"sv, Offers::kNothing},
};

// Where an integer argument must lie for the object to answer it at once. The bridge
// walks a text range a character at a time, and indexes lists with what it is given.
enum class Range : char {
  kAny,
  kOffset,       // a place in the text: 0 to its length
  kEndOffset,    // the same, or -1 for its end
  kCoord,        // screen, window or parent
  kBoundary,     // a text boundary: character to line end
  kActionIndex,  // one of the object's actions
  kRow,          // one of the table's rows
  kColumn,       // one of its columns
  kCell,         // one of its cells, counted row by row
  kTextLength,   // 0 to the length of the text argument before it
};

// What becomes of a call that passes.
enum class Answer : char {
  kBridge,      // the bridge answers it
  kBridgeMute,  // the bridge does it and never answers
  kLater,       // may open a question and wait for the player: answered first
  kNone,        // the bridge never answers it and does nothing: refused
};

// Size of Method::ranges; GetBoundedRanges, with signature iiiiuuu, has seven arguments.
// JudgeAtspiCall stops checking at this count.
constexpr int kMostArguments = 7;

// ranges is positional: ranges[k] checks argument k. Unlisted entries are value-initialised to the
// first enumerator, kAny, so a row listing fewer ranges than arguments leaves the rest unchecked;
// ScrollToPoint's uii checks only its u.
struct Method {
  std::string_view interface;
  std::string_view member;
  std::string_view signature;
  std::array<Range, kMostArguments> ranges{};
  Answer answer = Answer::kBridge;
};

using enum Range;
// Shared spellings for the table rows; the Value interface is written out in full where
// kProperties uses it.
constexpr auto kAccessible = "org.a11y.atspi.Accessible"sv;
constexpr auto kComponent = "org.a11y.atspi.Component"sv;
constexpr auto kApplication = "org.a11y.atspi.Application"sv;
constexpr auto kAction = "org.a11y.atspi.Action"sv;
constexpr auto kText = "org.a11y.atspi.Text"sv;
constexpr auto kEditableText = "org.a11y.atspi.EditableText"sv;
constexpr auto kTable = "org.a11y.atspi.Table"sv;
constexpr auto kTableCell = "org.a11y.atspi.TableCell"sv;

// Every method of the interfaces the bridge serves, with the signature it takes. An
// interface the bridge lacks (Offers::kNothing) needs no rows: all its calls are refused.
constexpr std::array kMethods{
    Method{kAccessible, "GetChildAtIndex"sv, "i"sv},
    Method{kAccessible, "GetChildren"sv, ""sv},
    Method{kAccessible, "GetIndexInParent"sv, ""sv},
    Method{kAccessible, "GetRelationSet"sv, ""sv},
    Method{kAccessible, "GetRole"sv, ""sv},
    Method{kAccessible, "GetRoleName"sv, ""sv},
    Method{kAccessible, "GetLocalizedRoleName"sv, ""sv},
    Method{kAccessible, "GetState"sv, ""sv},
    Method{kAccessible, "GetAttributes"sv, ""sv},
    Method{kAccessible, "GetApplication"sv, ""sv},
    Method{kAccessible, "GetInterfaces"sv, ""sv},

    Method{kComponent, "Contains"sv, "iiu"sv, {kAny, kAny, kCoord}},
    Method{kComponent, "GetAccessibleAtPoint"sv, "iiu"sv, {kAny, kAny, kCoord}},
    Method{kComponent, "GetExtents"sv, "u"sv, {kCoord}},
    Method{kComponent, "GetPosition"sv, "u"sv, {kCoord}},
    Method{kComponent, "GetSize"sv, ""sv},
    Method{kComponent, "GetLayer"sv, ""sv},
    Method{kComponent, "GetMDIZOrder"sv, ""sv},
    Method{kComponent, "GrabFocus"sv, ""sv},
    Method{kComponent, "GetAlpha"sv, ""sv},
    Method{kComponent, "SetExtents"sv, "iiiiu"sv, {kAny, kAny, kAny, kAny, kCoord}},
    Method{kComponent, "SetPosition"sv, "iiu"sv, {kAny, kAny, kCoord}},
    Method{kComponent, "SetSize"sv, "ii"sv},
    Method{kComponent, "ScrollTo"sv, "u"sv},
    Method{kComponent, "ScrollToPoint"sv, "uii"sv, {kCoord}},

    Method{kApplication, "GetLocale"sv, "u"sv},
    Method{kApplication, "RegisterEventListener"sv, "s"sv},
    Method{kApplication, "DeregisterEventListener"sv, "s"sv},
    Method{kApplication, "GetApplicationBusAddress"sv, ""sv},

    Method{kAction, "GetDescription"sv, "i"sv, {kActionIndex}},
    Method{kAction, "GetName"sv, "i"sv, {kActionIndex}},
    Method{kAction, "GetLocalizedName"sv, "i"sv, {kActionIndex}},
    Method{kAction, "GetKeyBinding"sv, "i"sv, {kActionIndex}},
    Method{kAction, "GetActions"sv, ""sv},
    Method{kAction, "DoAction"sv, "i"sv, {kActionIndex}, Answer::kLater},

    Method{kText, "GetStringAtOffset"sv, "iu"sv, {kOffset}},
    Method{kText, "GetText"sv, "ii"sv, {kOffset, kEndOffset}},
    Method{kText, "SetCaretOffset"sv, "i"sv, {kOffset}},
    Method{kText, "GetTextBeforeOffset"sv, "iu"sv, {kOffset, kBoundary}},
    Method{kText, "GetTextAtOffset"sv, "iu"sv, {kOffset, kBoundary}},
    Method{kText, "GetTextAfterOffset"sv, "iu"sv, {kOffset, kBoundary}},
    Method{kText, "GetCharacterAtOffset"sv, "i"sv, {kOffset}},
    Method{kText, "GetAttributeValue"sv, "is"sv, {kOffset}},
    Method{kText, "GetAttributes"sv, "i"sv, {kOffset}},
    Method{kText, "GetDefaultAttributes"sv, ""sv},
    Method{kText, "GetCharacterExtents"sv, "iu"sv, {kOffset, kCoord}},
    Method{kText, "GetOffsetAtPoint"sv, "iiu"sv, {kAny, kAny, kCoord}},
    Method{kText, "GetNSelections"sv, ""sv},
    Method{kText, "GetSelection"sv, "i"sv},
    Method{kText, "AddSelection"sv, "ii"sv, {kOffset, kOffset}},
    Method{kText, "RemoveSelection"sv, "i"sv},
    Method{kText, "SetSelection"sv, "iii"sv, {kAny, kOffset, kOffset}},
    Method{kText, "GetRangeExtents"sv, "iiu"sv, {kOffset, kEndOffset, kCoord}},
    Method{
        kText, "GetBoundedRanges"sv, "iiiiuuu"sv, {kAny, kAny, kAny, kAny, kCoord}, Answer::kNone},
    Method{kText, "GetAttributeRun"sv, "ib"sv, {kOffset}},
    Method{kText, "GetDefaultAttributeSet"sv, ""sv},
    Method{kText, "ScrollSubstringTo"sv, "iiu"sv, {kOffset, kOffset}},
    Method{kText, "ScrollSubstringToPoint"sv, "iiuii"sv, {kOffset, kOffset, kCoord}},

    Method{kEditableText, "SetTextContents"sv, "s"sv},
    Method{kEditableText, "InsertText"sv, "isi"sv, {kOffset, kAny, kTextLength}},
    Method{kEditableText, "CopyText"sv, "ii"sv, {kOffset, kEndOffset}},
    Method{kEditableText, "CutText"sv, "ii"sv, {kOffset, kEndOffset}},
    Method{kEditableText, "DeleteText"sv, "ii"sv, {kOffset, kEndOffset}},
    Method{kEditableText, "PasteText"sv, "i"sv, {kOffset}},

    Method{kTable, "GetAccessibleAt"sv, "ii"sv, {kRow, kColumn}},
    Method{kTable, "GetIndexAt"sv, "ii"sv, {kRow, kColumn}},
    Method{kTable, "GetRowAtIndex"sv, "i"sv, {kCell}},
    Method{kTable, "GetColumnAtIndex"sv, "i"sv, {kCell}},
    Method{kTable, "GetRowDescription"sv, "i"sv, {kRow}},
    Method{kTable, "GetColumnDescription"sv, "i"sv, {kColumn}},
    Method{kTable, "GetRowExtentAt"sv, "ii"sv, {kRow, kColumn}},
    Method{kTable, "GetColumnExtentAt"sv, "ii"sv, {kRow, kColumn}},
    Method{kTable, "GetRowHeader"sv, "i"sv, {kRow}},
    Method{kTable, "GetColumnHeader"sv, "i"sv, {kColumn}},
    Method{kTable, "GetSelectedRows"sv, ""sv},
    Method{kTable, "GetSelectedColumns"sv, ""sv},
    Method{kTable, "IsRowSelected"sv, "i"sv, {kRow}},
    Method{kTable, "IsColumnSelected"sv, "i"sv, {kColumn}},
    Method{kTable, "IsSelected"sv, "ii"sv, {kRow, kColumn}},
    Method{kTable, "AddRowSelection"sv, "i"sv, {kRow}},
    Method{kTable, "AddColumnSelection"sv, "i"sv, {kColumn}},
    Method{kTable, "RemoveRowSelection"sv, "i"sv, {kRow}},
    Method{kTable, "RemoveColumnSelection"sv, "i"sv, {kColumn}},
    Method{kTable, "GetRowColumnExtentsAtIndex"sv, "i"sv, {kCell}},

    Method{kTableCell, "GetRowHeaderCells"sv, ""sv},
    Method{kTableCell, "GetColumnHeaderCells"sv, ""sv},
    Method{kTableCell, "GetRowColumnSpan"sv, ""sv},
};

// A property, asked through org.freedesktop.DBus.Properties, and what it holds.
struct Property {
  std::string_view interface;
  std::string_view name;
  // The D-Bus signature a Set value must carry; JudgeProperty compares it with the signature
  // QtDBus gives for the value's meta type.
  std::string_view type;
  // A Set on a property marked false is refused as read-only; Application.Id and
  // Value.CurrentValue are the two rows marked true.
  bool writable = false;
  // What a Set that passes every check becomes, through Follow; a Get passes to the bridge once
  // the property is found.
  Answer set_answer = Answer::kBridge;
};

// Matched on interface and name together, so a property name is looked up only under the interface
// the call gives.
constexpr std::array kProperties{
    Property{kAccessible, "Name"sv, "s"sv},
    Property{kAccessible, "Description"sv, "s"sv},
    Property{kAccessible, "Parent"sv, "(so)"sv},
    Property{kAccessible, "ChildCount"sv, "i"sv},
    Property{kAccessible, "Locale"sv, "s"sv},
    Property{kAccessible, "AccessibleId"sv, "s"sv},
    Property{kAccessible, "HelpText"sv, "s"sv},
    // The registry numbers each program it takes in; the bridge keeps the number.
    Property{kApplication, "Id"sv, "i"sv, true, Answer::kBridgeMute},
    Property{kApplication, "ToolkitName"sv, "s"sv},
    Property{kApplication, "Version"sv, "s"sv},
    Property{kApplication, "AtspiVersion"sv, "s"sv},
    Property{kAction, "NActions"sv, "i"sv},
    Property{kText, "CharacterCount"sv, "i"sv},
    Property{kText, "CaretOffset"sv, "i"sv},
    Property{"org.a11y.atspi.Value"sv, "MinimumValue"sv, "d"sv},
    Property{"org.a11y.atspi.Value"sv, "MaximumValue"sv, "d"sv},
    Property{"org.a11y.atspi.Value"sv, "MinimumIncrement"sv, "d"sv},
    Property{"org.a11y.atspi.Value"sv, "CurrentValue"sv, "d"sv, true},
    Property{"org.a11y.atspi.Value"sv, "Text"sv, "s"sv},
    Property{kTable, "NRows"sv, "i"sv},
    Property{kTable, "NColumns"sv, "i"sv},
    Property{kTable, "Caption"sv, "(so)"sv},
    Property{kTable, "Summary"sv, "(so)"sv},
    Property{kTable, "NSelectedRows"sv, "i"sv},
    Property{kTable, "NSelectedColumns"sv, "i"sv},
    Property{kTableCell, "ColumnSpan"sv, "i"sv},
    Property{kTableCell, "Position"sv, "(ii)"sv},
    Property{kTableCell, "RowSpan"sv, "i"sv},
    Property{kTableCell, "Table"sv, "(so)"sv},
};

// The calls of org.freedesktop.DBus.Properties, as methods.
constexpr auto kProperty = "org.freedesktop.DBus.Properties"sv;
// The member must be one of these and the signature must match exactly. That guarantees Get and
// Set carry the interface and property name as their first two arguments, which JudgeProperty
// reads without further checks.
constexpr std::array kPropertyCalls{
    Method{kProperty, "Get"sv, "ss"sv},
    Method{kProperty, "Set"sv, "ssv"sv},
    // Not answered by the bridge, which takes the interface for a property's name.
    Method{kProperty, "GetAll"sv, "s"sv, {}, Answer::kNone},
};

// Exact, case-sensitive comparison with a Latin-1 table entry. The size is passed, so the
// string_view needs no terminating null.
bool Is(const QString& s, std::string_view v) {
  return s == QLatin1String(v.data(), static_cast<qsizetype>(v.size()));
}

// Linear scan returning the first row the predicate accepts, or nullptr when none does.
template <typename Row, std::size_t N, typename Match>
const Row* Find(const std::array<Row, N>& table, Match match) {
  for (const Row& row : table)
    if (match(row)) return &row;
  return nullptr;
}

// The object at a path, found as the bridge finds it.
QAccessibleInterface* ObjectAt(const QString& path) {
  // The root path names the application object itself.
  if (path == QLatin1String("/org/a11y/atspi/accessible/root"))
    return QAccessible::queryAccessibleInterface(qApp);
  // Every other object is named by a decimal QAccessible::Id after this prefix;
  // /org/a11y/atspi/accessible/42 looks up id 42.
  const QLatin1String prefix("/org/a11y/atspi/accessible/");
  if (!path.startsWith(prefix)) return nullptr;
  bool number = false;
  const QAccessible::Id id = path.mid(prefix.size()).toUInt(&number);
  // A suffix that is empty or not an unsigned number fails conversion, and the path then names no
  // object.
  if (!number) return nullptr;
  QAccessibleInterface* object = QAccessible::accessibleInterface(id);
  // An id Qt does not resolve, or an interface that reports itself invalid, counts as no object,
  // so the call is refused with UnknownObject.
  return object && object->isValid() ? object : nullptr;
}

// Each case tests the Qt sub-interface or role that decides whether the object offers that AT-SPI
// interface.
bool HasOffer(QAccessibleInterface* object, Offers offers) {
  switch (offers) {
    case Offers::kAlways:
      return true;
    case Offers::kComponent: {
      const QAccessible::Role role = object->role();
      QObject* o = object->object();
      // Any one test suffices; an item role such as ListItem qualifies even with an empty rect and
      // no QObject.
      return !object->rect().isEmpty() || (o && o->isWidgetType()) ||
             role == QAccessible::ListItem || role == QAccessible::Cell ||
             role == QAccessible::TreeItem || role == QAccessible::Row ||
             (o && o->inherits("QSGItem"));
    }
    case Offers::kApplication:
      return object->role() == QAccessible::Application;
    case Offers::kAction:
      // A value interface alone earns Action, because ActionCount adds increase and decrease for
      // it.
      return object->actionInterface() || object->valueInterface();
    case Offers::kText:
      return object->textInterface();
    case Offers::kEditableText:
      return object->editableTextInterface();
    case Offers::kValue:
      return object->valueInterface();
    case Offers::kTable:
      return object->tableInterface();
    case Offers::kTableCell:
      // Qt 6.4's bridge serves no TableCell: a cell tells its place through its table
      // (Table.GetRowAtIndex and GetColumnAtIndex of its index in the table).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
      return object->tableCellInterface();
#else
      return false;
#endif
    case Offers::kNothing:
      return false;
  }
  // Reached only by a value outside the listed enumerators.
  return false;
}

// The actions the bridge counts: the object's own, then a value's increase and decrease.
qsizetype ActionCount(QAccessibleInterface* object) {
  QStringList names;
  if (QAccessibleActionInterface* actions = object->actionInterface())
    names = actions->actionNames();
  // Increase and decrease are each added once, and only when the object's own names lack them. A
  // slider with actions [press, increase] counts three.
  if (object->valueInterface()) {
    if (!names.contains(QAccessibleActionInterface::increaseAction()))
      names << QAccessibleActionInterface::increaseAction();
    if (!names.contains(QAccessibleActionInterface::decreaseAction()))
      names << QAccessibleActionInterface::decreaseAction();
  }
  return names.size();
}

// k is the argument's position and is used only by kTextLength, which looks back one argument. v
// comes from toLongLong, so a u argument keeps its full unsigned value.
bool InRange(Range range, qint64 v, QAccessibleInterface* object, const QVariantList& args, int k) {
  // Half-open test, 0 up to end minus one, so an end of 0 (no actions, an empty table) accepts
  // nothing.
  const auto below = [v](qint64 end) { return v >= 0 && v < end; };
  QAccessibleTextInterface* text = object->textInterface();
  QAccessibleTableInterface* table = object->tableInterface();
  switch (range) {
    case kAny:
      return true;
    case kOffset:
      // Without a text interface every offset fails. Offsets run up to characterCount inclusive:
      // for text of length 5, 0 through 5 pass and 6 fails.
      return text && v >= 0 && v <= text->characterCount();
    case kEndOffset:
      // Also takes -1 as the end marker, so for length 5 the end may be -1 through 5.
      return text && v >= -1 && v <= text->characterCount();
    case kCoord:
      // The three coordinate kinds, 0, 1 and 2.
      return below(3);
    case kBoundary:
      // Boundary kinds 0 through 6.
      return below(7);
    case kActionIndex:
      return below(ActionCount(object));
    case kRow:
      return table && below(table->rowCount());
    case kColumn:
      return table && below(table->columnCount());
    case kCell:
      // Widened to 64 bits before multiplying, so large row and column counts cannot overflow int.
      // A 3-by-4 table takes cell indexes 0 through 11.
      return table && below(qint64{table->rowCount()} * table->columnCount());
    case kTextLength:
      // Measured in UTF-16 units of the preceding string argument; with k of 0 there is none, and
      // the check fails. For InsertText(0, "abc", 3) a length of 3 passes and 4 fails.
      return k > 0 && v >= 0 && v <= args.at(k - 1).toString().size();
  }
  return false;
}

// The aggregate follows AtspiVerdict's field order: kind, error, why, object, action.
AtspiVerdict Refuse(QDBusError::ErrorType error, QString why) {
  return {AtspiVerdict::kRefuse, error, std::move(why), 0, {}};
}

// kBridge passes with a default verdict, and kBridgeMute passes but marks that the reply is sent
// here.
AtspiVerdict Follow(Answer answer) {
  switch (answer) {
    case Answer::kBridge:
      return {};
    case Answer::kBridgeMute:
      return {AtspiVerdict::kPassAndAnswer, QDBusError::NoError, {}, 0, {}};
    // JudgeAtspiCall settles kLater before reaching Follow; met anywhere else, it is refused like
    // kNone.
    case Answer::kLater:  // made a verdict of its own in JudgeAtspiCall
    case Answer::kNone:
      break;
  }
  return Refuse(QDBusError::NotSupported, QStringLiteral("Not answered here"));
}

// Turns a table entry back into a QString for error messages.
QString Name(std::string_view v) {
  return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()));
}

// Exact-name lookup in kInterfaces; returns nullptr for any name it lacks.
const Interface* InterfaceNamed(const QString& name) {
  return Find(kInterfaces, [&](const Interface& i) { return Is(name, i.name); });
}

// The order makes each argument read safe. Member and signature come first, so arguments 0 and 1
// (and 2 for Set) exist. Then the object must offer the interface, and then the property must
// exist.
AtspiVerdict JudgeProperty(const QDBusMessage& call, QAccessibleInterface* object) {
  const Method* how =
      Find(kPropertyCalls, [&](const Method& m) { return Is(call.member(), m.member); });
  if (!how) return Refuse(QDBusError::UnknownMethod, QStringLiteral("No such method"));
  if (!Is(call.signature(), how->signature))
    return Refuse(QDBusError::InvalidArgs,
                  QStringLiteral("%1 takes (%2)").arg(call.member(), Name(how->signature)));
  const QVariantList args = call.arguments();
  const QString interface = args.at(0).toString();
  const Interface* known = InterfaceNamed(interface);
  // The interface argument faces the same HasOffer test as a direct call, so a Get of
  // Text.CaretOffset on an object without text is refused.
  if (!known || !HasOffer(object, known->offers))
    return Refuse(QDBusError::InvalidArgs, QStringLiteral("No interface %1 here").arg(interface));
  // GetAll is refused only after its interface passes, so a wrong interface still gets
  // InvalidArgs.
  if (how->answer == Answer::kNone)
    return Refuse(QDBusError::NotSupported,
                  QStringLiteral("Ask for one property at a time (Properties.Get)"));
  const QString name = args.at(1).toString();
  const Property* property = Find(kProperties, [&](const Property& p) {
    return Is(interface, p.interface) && Is(name, p.name);
  });
  if (!property)
    return Refuse(QDBusError::InvalidArgs, QStringLiteral("No property %1 here").arg(name));
  // Only Set goes on to the checks of writability and value type.
  if (!Is(call.member(), "Set"sv)) return {};
  if (!property->writable)
    return Refuse(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
  // The ssv signature makes argument 2 a QDBusVariant; the meta type of its inner value is mapped
  // to a D-Bus signature.
  const QVariant value = args.at(2).value<QDBusVariant>().variant();
  const char* type = QDBusMetaType::typeToSignature(value.metaType());
  // A type QtDBus cannot map gives null and is refused. CurrentValue set with an int maps to i,
  // not d, and is refused.
  if (!type || property->type != std::string_view(type))
    return Refuse(QDBusError::InvalidArgs,
                  QStringLiteral("%1 holds %2").arg(name, Name(property->type)));
  // Application.Id passes as kBridgeMute: the bridge stores the number, and the reply is sent
  // here.
  return Follow(property->set_answer);
}

}  // namespace

// Checks run from kind to interface, object, offer, member, signature and argument ranges, and the
// first failure picks the error type. An unknown object therefore outranks an unknown method.
AtspiVerdict JudgeAtspiCall(const QDBusMessage& call) {
  // Replies, signals and errors pass untouched; only method calls are judged.
  if (call.type() != QDBusMessage::MethodCallMessage) return {};
  const QString interface = call.interface();
  // QtDBus answers these itself, with the bridge's description of the object.
  if ((interface.isEmpty() || Is(interface, "org.freedesktop.DBus.Introspectable"sv)) &&
      Is(call.member(), "Introspect"sv) && call.signature().isEmpty())
    return {};
  // Any other call without an interface is refused, since every lookup below needs one.
  if (interface.isEmpty())
    return Refuse(QDBusError::UnknownMethod, QStringLiteral("Name the interface"));
  QAccessibleInterface* object = ObjectAt(call.path());
  if (!object) return Refuse(QDBusError::UnknownObject, QStringLiteral("No such object"));
  // Properties calls name the object's interface among their arguments, so they take their own
  // path once the object is found.
  if (Is(interface, kProperty)) return JudgeProperty(call, object);

  const Interface* known = InterfaceNamed(interface);
  if (!known || !HasOffer(object, known->offers))
    return Refuse(QDBusError::UnknownInterface,
                  QStringLiteral("No interface %1 here").arg(interface));
  const Method* method = Find(kMethods, [&](const Method& m) {
    return Is(interface, m.interface) && Is(call.member(), m.member);
  });
  if (!method)
    return Refuse(QDBusError::UnknownMethod,
                  QStringLiteral("No method %1 in %2").arg(call.member(), interface));
  // Signatures must match exactly, so a call short of an argument, or with an array where an
  // integer belongs, stops here before its arguments are read.
  if (!Is(call.signature(), method->signature))
    return Refuse(QDBusError::InvalidArgs,
                  QStringLiteral("%1 takes (%2)").arg(call.member(), Name(method->signature)));
  const QVariantList args = call.arguments();
  // Bounded by both the argument count and kMostArguments, so ranges is never indexed past its
  // end.
  for (int k = 0; k < static_cast<int>(args.size()) && k < kMostArguments; ++k) {
    if (method->ranges[k] == kAny) continue;
    // args goes along for kTextLength, which reads the argument before position k.
    if (!InRange(method->ranges[k], args.at(k).toLongLong(), object, args, k))
      return Refuse(
          QDBusError::InvalidArgs,
          QStringLiteral("Argument %1 of %2 is out of range").arg(k + 1).arg(call.member()));
  }
  if (method->answer == Answer::kLater) {
    // One of the object's own actions (a button's press) is done after the answer: a
    // press that opens a question would keep the caller waiting until the player answers.
    // A value's increase and decrease go to the bridge.
    const qsizetype index = args.at(0).toInt();
    QAccessibleActionInterface* actions = object->actionInterface();
    // An index past the object's own names is one of the added increase or decrease actions. With
    // actions [press] and a value, index 1 is increase and passes to the bridge.
    if (!actions || index >= actions->actionNames().size()) return {};
    // The object goes by its QAccessible::Id and the action by its name, for the caller to act on
    // after replying.
    return {AtspiVerdict::kActLater,
            QDBusError::NoError,
            {},
            QAccessible::uniqueId(object),
            actions->actionNames().at(index)};
  }
  // Apart from DoAction, GetBoundedRanges is the one kMethods row that is not kBridge, and it is
  // refused here.
  return Follow(method->answer);
}

}  // namespace platform::qt
