/*
 * Turns each source into a flat token list, then into a tree of objects whose bindings hold index
 * ranges into that list, and judges those ranges by their shape. Control runs from check(): the
 * reader tokenizes when constructed, read() builds the tree by moving one shared cursor, and
 * checkObject() recurses over the tree with the same token list at hand. The ranges mean nothing
 * without that list, so tree and tokens must come from one reader. Nothing is evaluated or
 * resolved: a type or a call is recognised by its written name. checkFolder() repeats this for the
 * files of a folder and joins the findings.
 */
#pragma once
// Reads QML sources as they stand and finds every place where a text could be read as
// markup: a Text or Label that does not state its format, a styled text built from
// anything but our own literal markup and escaped parts, a control that draws its own
// label (or a combo box its own rows) with a text that is not a literal, an attached
// tool tip with such a text. Kit text components state their plain format once, so
// their users need nothing.
//
// The reader knows just enough QML: comments, strings, template and regular-expression
// literals, object declarations (with "Type on property"), bindings (a value runs to the
// end of its line unless an operator or an open bracket carries it on), property, signal,
// function, enum and inline component declarations.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace pazuno::test::qml_text {

struct Token {
    enum Kind { name, string, number, punct, regex };
    Kind kind = punct;
    // The source slice as written, quotes and slashes included, so the string "(" does not compare
    // equal to the bracket (.
    QString text;
    int line = 0;
    // Set on the first token of a line. Whitespace is dropped, so this is what lets
    // expressionEnd() and the import loop see where a line ends.
    bool newlineBefore = false;
};

// One pass over the characters; comments and spaces leave no token. An unclosed string or comment
// runs to the end of the source, where the index may step past the size: the loop then stops and
// mid() clips the slice.
inline QVector<Token> tokenize(const QString& src) {
    QVector<Token> out;
    int line = 1;
    bool newline = true;
    const auto significantBefore = [&]() -> const Token* {
        return out.isEmpty() ? nullptr : &out.last();
    };
    // A slash may open a regular expression or divide, and the token before it decides. After "("
    // as in replace(/a/g, b) it opens one; after a name, a number or ")" as in width / 2 it
    // divides. The name "return" is the exception, since a value follows it.
    const auto regexMayStart = [&] {
        const Token* prev = significantBefore();
        if (!prev) return true;
        if (prev->kind == Token::name) return prev->text == QLatin1String("return");
        if (prev->kind != Token::punct) return false;
        static const QStringList before = {":", "(", ",", "=", "[", "!", "&&", "||", "?",
                                           "{", "}", ";", "=>", "==", "===", "!=", "!=="};
        return before.contains(prev->text);
    };
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src[i];
        if (c == u'\n') {
            ++line;
            newline = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Tested before the regex branch, which would otherwise take "//" for an empty expression.
        // The line break is left unread so that the branch above counts it and sets the newline
        // flag.
        if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
            while (i < n && src[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(src[i] == u'*' && src[i + 1] == u'/')) {
                if (src[i] == u'\n') ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        Token t;
        // Taken before the token is read, so a string that spans lines reports the line it starts
        // on.
        t.line = line;
        t.newlineBefore = newline;
        newline = false;
        if (c == u'"' || c == u'\'' || c == u'`') {
            const qsizetype start = i++;
            while (i < n && src[i] != c) {
                // Steps over the escaped character too, so the middle quote of "a\"b" does not
                // close the string.
                if (src[i] == u'\\') ++i;
                else if (src[i] == u'\n') ++line;
                ++i;
            }
            ++i;
            t.kind = Token::string;
            t.text = src.mid(start, i - start);
        } else if (c == u'/' && regexMayStart()) {
            const qsizetype start = i++;
            bool inClass = false;
            // A slash inside a character class does not close the expression: /[/]/g is one token,
            // flags included. A line break ends it in either case.
            while (i < n && src[i] != u'\n' && (inClass || src[i] != u'/')) {
                if (src[i] == u'\\') ++i;
                else if (src[i] == u'[') inClass = true;
                else if (src[i] == u']') inClass = false;
                ++i;
            }
            ++i;
            while (i < n && src[i].isLetter()) ++i;
            t.kind = Token::regex;
            t.text = src.mid(start, i - start);
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            const qsizetype start = i;
            while (i < n && (src[i].isLetterOrNumber() || src[i] == u'_' || src[i] == u'$')) ++i;
            t.kind = Token::name;
            t.text = src.mid(start, i - start);
        } else if (c.isDigit()) {
            const qsizetype start = i;
            while (i < n && (src[i].isLetterOrNumber() || src[i] == u'.')) ++i;
            t.kind = Token::number;
            t.text = src.mid(start, i - start);
        } else {
            // The first match wins, so longer operators must come before their own prefixes: with
            // "==" ahead of "===", a === b would split into "==" and "=". Operators not listed
            // become one token per character.
            static const QStringList longest = {"===", "!==", "&&", "||", "==", "!=", "<=",
                                                ">=", "=>", "??", "?."};
            t.kind = Token::punct;
            t.text = c;
            for (const QString& op : longest) {
                if (src.mid(i, op.size()) == op) {
                    t.text = op;
                    break;
                }
            }
            i += t.text.size();
        }
        out.append(t);
    }
    return out;
}

struct Object;

struct Binding {
    QString name;            // "text", "font.family", "ToolTip.text"
    int from = 0, to = 0;    // the value's tokens, [from, to)
    int line = 0;
};

// Also stands for a grouped property such as font { … }, with the group's name as its type. No
// type rule matches such a name, but the objects inside the group are still visited.
struct Object {
    QString qualifier;  // "T" of T.Label, empty when none
    QString type;
    int line = 0;
    QVector<Binding> bindings;
    // Objects that are direct members, property values, list items, inline components and groups
    // all end up here, so one recursion reaches them.
    QVector<std::shared_ptr<Object>> children;

    // The name must be in the dotted form it was written in, such as "ToolTip.text". The first
    // match is returned; the pointer goes into the vector and lasts until bindings changes.
    [[nodiscard]] const Binding* binding(const QString& name) const {
        for (const Binding& b : bindings)
            if (b.name == name) return &b;
        return nullptr;
    }
};

// Reading methods start at m_i and leave it just past what they read, while the helpers that take
// an index only look. The cursor is not rewound, so read() is meant for one call per reader.
class Reader {
public:
    explicit Reader(const QString& source) : m_t(tokenize(source)) {}

    // The root object (null when the file holds none).
    std::shared_ptr<Object> read() {
        // Imports and pragmas, one line each.
        while (m_i < size() && (is(m_i, "import") || is(m_i, "pragma"))) {
            // The keyword itself starts a line, so it must be stepped over first: otherwise the
            // inner loop would stop at once and the outer one would not move on.
            ++m_i;
            while (m_i < size() && !m_t[m_i].newlineBefore) ++m_i;
        }
        if (!objectStartsAt(m_i)) return nullptr;
        return object();
    }
    [[nodiscard]] const QVector<Token>& tokens() const { return m_t; }

private:
    [[nodiscard]] int size() const { return static_cast<int>(m_t.size()); }
    // False past the end of the list, so a look ahead such as is(m_i + 2, ":") needs no bounds
    // check of its own.
    [[nodiscard]] bool is(int at, const char* text) const {
        return at < size() && m_t[at].text == QLatin1String(text) &&
               m_t[at].kind != Token::string;
    }
    [[nodiscard]] bool isName(int at) const { return at < size() && m_t[at].kind == Token::name; }
    // The capital letter is what tells an object declaration from a group: Text { opens an object,
    // font { a group.
    [[nodiscard]] static bool upper(const Token& t) {
        return t.kind == Token::name && !t.text.isEmpty() && t.text[0].isUpper();
    }
    // Where the "{" of an object declaration starting at `at` is, or -1: Type, Q.Type,
    // Type on property.
    [[nodiscard]] int objectBrace(int at) const {
        // The brace is what settles it: "T.Label {" and "Behavior on x {" both give at + 3, while
        // the value Text.PlainText has no brace after it and gives -1.
        if (!isName(at) || !upper(m_t[at])) return -1;
        int j = at + 1;
        while (is(j, ".") && isName(j + 1)) j += 2;
        if (is(j, "on") && isName(j + 1)) j += 2;
        return is(j, "{") ? j : -1;
    }
    [[nodiscard]] bool objectStartsAt(int at) const { return objectBrace(at) >= 0; }

    // Index just past the bracket matching the one at `at`.
    [[nodiscard]] int pastMatching(int at) const {
        // The three kinds of bracket share one depth and are not matched by kind. Brackets inside
        // strings and regular expressions do not count, and an unclosed bracket gives size(),
        // which ends the callers' loops.
        int depth = 0;
        for (int j = at; j < size(); ++j) {
            const QString& s = m_t[j].text;
            if (m_t[j].kind != Token::punct) continue;
            if (s == u"{" || s == u"(" || s == u"[") ++depth;
            if (s == u"}" || s == u")" || s == u"]") {
                if (--depth == 0) return j + 1;
            }
        }
        return size();
    }

    // Needs objectStartsAt(m_i) to hold: with no brace found there would be no name parts, and
    // takeLast() requires a non-empty list. Calls itself through members() for nested objects.
    std::shared_ptr<Object> object() {
        auto obj = std::make_shared<Object>();
        obj->line = m_t[m_i].line;
        const int brace = objectBrace(m_i);
        QStringList parts;
        for (int j = m_i; j < brace; ++j) {
            // The target property is not part of the type: "Behavior on x" yields type Behavior
            // and drops x.
            if (is(j, "on")) break;
            if (isName(j)) parts << m_t[j].text;
        }
        // The last part is the type and the rest its qualifier: T.Label gives "Label" and "T", a
        // plain Label gives "Label" and an empty qualifier.
        obj->type = parts.takeLast();
        obj->qualifier = parts.join(u'.');
        m_i = brace + 1;
        members(*obj);
        return obj;
    }

    // Members up to the closing brace (consumed).
    void members(Object& obj) {
        // The order of the branches matters: a type name and the keywords are name tokens too, so
        // they must be tried before the general name branch. Each branch has to move m_i forward,
        // or the loop would not end.
        while (m_i < size() && !is(m_i, "}")) {
            if (is(m_i, ";")) {
                ++m_i;
            } else if (objectStartsAt(m_i)) {
                obj.children.append(object());
            } else if (is(m_i, "function")) {
                while (m_i < size() && !is(m_i, "{")) ++m_i;
                // The body is skipped whole, so the labels and object literals in its script are
                // not taken for bindings.
                m_i = pastMatching(m_i);
            } else if (is(m_i, "signal")) {
                // Past the keyword and the signal's name; the parameter list is optional.
                m_i += 2;
                if (is(m_i, "(")) m_i = pastMatching(m_i);
            } else if (is(m_i, "enum")) {
                while (m_i < size() && !is(m_i, "{")) ++m_i;
                m_i = pastMatching(m_i);
            } else if (is(m_i, "component") && isName(m_i + 1) && is(m_i + 2, ":")) {
                // The keyword, the name and the colon. The object after them is kept as a child,
                // so an inline component is checked like any nested object.
                m_i += 3;
                if (objectStartsAt(m_i)) obj.children.append(object());
            } else if ((is(m_i, "readonly") || is(m_i, "required") || is(m_i, "default") ||
                        is(m_i, "property")) &&
                       !is(m_i + 1, ":") && !is(m_i + 1, ".")) {
                while (!is(m_i, "property")) ++m_i;
                ++m_i;                                       // "property"
                ++m_i;                                       // the type
                // A type with an argument takes more tokens: in "property list<Item> kids" the
                // cursor must pass "<", "Item" and ">" to reach the name.
                if (is(m_i, "<")) {
                    while (m_i < size() && !is(m_i, ">")) ++m_i;
                    ++m_i;
                }
                const int nameAt = m_i++;
                // A declaration with a value is stored like a binding, so the rules see "property
                // string title: x" as title. One without a value stores nothing.
                if (is(m_i, ":")) {
                    ++m_i;
                    value(obj, m_t[nameAt].text, m_t[nameAt].line);
                }
            } else if (isName(m_i)) {
                // A binding (dotted name), or a group: font { … }.
                const int start = m_i;
                // The parts are joined with dots again, so ToolTip.text: x is stored under the
                // same name that binding() is asked for.
                QString name = m_t[m_i++].text;
                while (is(m_i, ".") && isName(m_i + 1)) {
                    name += u'.' + m_t[m_i + 1].text;
                    m_i += 2;
                }
                if (is(m_i, ":")) {
                    ++m_i;
                    value(obj, name, m_t[start].line);
                } else if (is(m_i, "{")) {
                    auto group = std::make_shared<Object>();
                    group->type = name;
                    group->line = m_t[start].line;
                    ++m_i;
                    members(*group);
                    obj.children.append(group);
                } else {
                    ++m_i;
                }
            } else {
                // A token that fits no member is passed over, which keeps the reader moving on
                // input it does not know.
                ++m_i;
            }
        }
        // When the brace is missing this goes one past the end, which the bounds checks in is()
        // and isName() allow for.
        ++m_i;  // "}"
    }

    // A binding's value: an object, a list (objects in it are read), a block, or an
    // expression running to the end of its statement.
    void value(Object& obj, const QString& name, int line) {
        // A binding is stored whatever the kind of value. "contentItem: Text { … }" therefore
        // gives both a child, which is checked itself, and a binding, whose presence is what
        // checkObject() asks about.
        Binding b;
        b.name = name;
        b.line = line;
        b.from = m_i;
        if (objectStartsAt(m_i)) {
            obj.children.append(object());
        } else if (is(m_i, "[")) {
            const int end = pastMatching(m_i);
            ++m_i;
            // end is just past "]", so end - 1 is the bracket itself. Commas and plain values
            // between the objects are stepped over one by one.
            while (m_i < end - 1) {
                if (objectStartsAt(m_i))
                    obj.children.append(object());
                else
                    ++m_i;
            }
            m_i = end;
        } else if (is(m_i, "{")) {
            // A script block, as in a signal handler, is kept as a range but not read for objects.
            m_i = pastMatching(m_i);
        } else {
            m_i = expressionEnd(m_i);
        }
        b.to = m_i;
        obj.bindings.append(b);
    }

    // Returns the index of the first token that no longer belongs to the value. With "text: a" and
    // "color: b" on two lines it stops at color, since neither a nor color is an operator; with "+
    // b" on the second line it runs on.
    [[nodiscard]] int expressionEnd(int at) const {
        static const QStringList carriesOn = {"+", "-", "*", "/", "%", "?", ":", "&&", "||",
                                              "??", "=", "==", "===", "!=", "!==", "<", ">",
                                              "<=", ">=", ",", ".", "?.", "(", "[", "{", "!",
                                              "=>", "&", "|"};
        // Differs from the list above by the tokens that can leave an expression open at the end
        // of a line but do not carry on the line before when they start one, such as "!", "=" and
        // the opening brackets.
        static const QStringList continues = {"+", "-", "*", "/", "%", "?", ":", "&&", "||",
                                              "??", ".", "?.", ",", "==", "===", "!=", "!==",
                                              "<", ">", "<=", ">=", "&", "|"};
        int depth = 0;
        for (int j = at; j < size(); ++j) {
            const Token& t = m_t[j];
            if (t.kind == Token::punct) {
                if (t.text == u"(" || t.text == u"[" || t.text == u"{") {
                    ++depth;
                    continue;
                }
                if (t.text == u")" || t.text == u"]" || t.text == u"}") {
                    // A closing bracket that was not opened here belongs to the enclosing object
                    // or list, as in Text { text: a }, and is left for the caller.
                    if (depth == 0) return j;
                    --depth;
                    continue;
                }
                if (depth == 0 && t.text == u";") return j;
            }
            // The first token is exempt (j > at), because a value may start on the line after its
            // colon and would otherwise come out empty.
            if (depth == 0 && j > at && t.newlineBefore) {
                const Token& prev = m_t[j - 1];
                const bool prevCarries = prev.kind == Token::punct && carriesOn.contains(prev.text);
                const bool thisContinues = t.kind == Token::punct && continues.contains(t.text);
                if (!prevCarries && !thisContinues) return j;
            }
        }
        return size();
    }

    QVector<Token> m_t;
    int m_i = 0;
};

// Whether the tokens [from, to) are a text made only of allowed parts: `part` decides one
// operand; operands are joined by "+" and may stand in "( )" or as the branches of a
// condition (a condition itself is not shown, so anything goes there).
template <class Part>
bool composedOf(const QVector<Token>& t, int from, int to, const Part& part) {
    // Each operand is cut out and tested at the separator after it. For c ? "x" : Kit.escape(y)
    // the "?" discards c, the ":" tests "x" and the end tests the call. For "<b>" + y the first
    // part passes as styled markup and y fails, so the whole fails. An empty range fails as well.
    if (from >= to) return false;
    int depth = 0;
    int start = from;
    const auto operand = [&](int a, int b) {
        // An operator with nothing on one side, such as a leading "+", makes the text fail.
        if (a >= b) return false;
        // A whole operand in brackets is looked into.
        if (t[a].text == u"(" && t[a].kind == Token::punct) {
            int d = 0;
            for (int j = a; j < b; ++j) {
                if (t[j].kind != Token::punct) continue;
                if (t[j].text == u"(" || t[j].text == u"[") ++d;
                if (t[j].text == u")" || t[j].text == u"]") {
                    if (--d == 0) {
                        // Looked into just when the first bracket closes on the last token. In
                        // (a).b it closes earlier, so the whole operand goes to part as it stands.
                        if (j == b - 1) return composedOf(t, a + 1, b - 1, part);
                        break;
                    }
                }
            }
        }
        return part(t, a, b);
    };
    // Runs one step past the last token, without reading it, to test the final operand, which no
    // separator follows.
    for (int j = from; j <= to; ++j) {
        const bool end = j == to;
        if (!end && t[j].kind == Token::punct) {
            const QString& s = t[j].text;
            if (s == u"(" || s == u"[" || s == u"{") ++depth;
            if (s == u")" || s == u"]" || s == u"}") --depth;
            // Operators inside brackets belong to the operand: the "+" in Kit.escape(a + b) does
            // not split it.
            if (depth != 0) continue;
            if (s == u"?") {
                start = j + 1;  // what came before is a condition
                continue;
            }
            // Other tokens stay within the operand. In a || "x" the three tokens reach part
            // together, and since they are neither one literal nor one call they are refused.
            if (s != u"+" && s != u":") continue;
        } else if (!end) {
            continue;
        }
        if (!operand(start, j)) return false;
        start = j + 1;
    }
    return true;
}

// A string literal alone.
inline bool isLiteral(const QVector<Token>& t, int a, int b) {
    return b - a == 1 && t[a].kind == Token::string;
}

// A call of `callee` (dotted, e.g. "Kit.escape") spanning [a, b), its arguments in [*argFrom, *argTo).
inline bool isCall(const QVector<Token>& t, int a, int b, const QString& callee, int* argFrom = nullptr,
                   int* argTo = nullptr) {
    const QStringList parts = callee.split(u'.');
    int j = a;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            if (j >= b || t[j].text != u".") return false;
            ++j;
        }
        if (j >= b || t[j].kind != Token::name || t[j].text != parts[k]) return false;
        ++j;
    }
    // The loop above left j < b to be checked here, which also makes b - 1 a valid index.
    if (j >= b || t[j].text != u"(" || t[b - 1].text != u")") return false;
    int depth = 0;
    for (int k = j; k < b; ++k) {
        if (t[k].kind != Token::punct) continue;
        if (t[k].text == u"(") ++depth;
        // The opening bracket must be closed by the last token. Kit.escape(a).concat(b) starts and
        // ends like a call of Kit.escape, but its depth reaches 0 too early and it is refused.
        if (t[k].text == u")" && --depth == 0 && k != b - 1) return false;
    }
    // Written on success alone, without the brackets; a call with no arguments gives two equal
    // indexes.
    if (argFrom) *argFrom = j + 1;
    if (argTo) *argTo = b - 1;
    return true;
}

// Our own words: a literal, or a literal in the UI language (qsTr, Kit.tr).
inline bool isOwnWords(const QVector<Token>& t, int a, int b) {
    // The translation calls count just with literal arguments: qsTr("Open") passes, qsTr(name)
    // does not. Kit.tr needs exactly two strings, which with the comma make three tokens.
    if (isLiteral(t, a, b)) return true;
    int from = 0, to = 0;
    if (isCall(t, a, b, QStringLiteral("qsTr"), &from, &to)) return isLiteral(t, from, to);
    if (isCall(t, a, b, QStringLiteral("Kit.tr"), &from, &to))
        return to - from == 3 && t[from].kind == Token::string && t[from + 1].text == u"," &&
               t[from + 2].kind == Token::string;
    return false;
}

// A part of a styled text: our literal markup, or anything passed through Kit.escape.
inline bool isStyledPart(const QVector<Token>& t, int a, int b) {
    // The argument of Kit.escape is not looked at, since escaping is what makes any text fit for
    // styled markup.
    return isLiteral(t, a, b) || isCall(t, a, b, QStringLiteral("Kit.escape"));
}

// Controls whose style draws their text with a text item of its own (automatic format).
inline const QStringList& selfLabelledControls() {
    // Compared with the type without its qualifier, by exact name: Controls.Button is covered, a
    // type called KitButton is not.
    static const QStringList types = {
        "Button",      "ToolButton",   "RoundButton",    "DelayButton",    "ItemDelegate",
        "MenuItem",    "CheckBox",     "CheckDelegate",  "RadioButton",    "RadioDelegate",
        "Switch",      "SwitchDelegate", "TabButton",    "MenuBarItem",    "SwipeDelegate",
        "ToolTip"};
    return types;
}

struct Finding {
    QString file;
    // Counted from 1; 0 stands for a file that could not be opened.
    int line = 0;
    QString what;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
    }
};

inline void checkObject(const Object& obj, const QVector<Token>& t, const QString& file,
                        QVector<Finding>& out) {
    const auto find = [&](int line, const QString& what) { out.append({file, line, what}); };
    const QString label = obj.qualifier.isEmpty() ? obj.type : obj.qualifier + u'.' + obj.type;
    // Goes by the written qualifier T, not by the import behind it. It lifts the rules about the
    // style's own labels, while the textFormat and attached tool tip rules still apply.
    const bool isTemplate = obj.qualifier == u"T";
    const Binding* format = obj.binding(QStringLiteral("textFormat"));
    const Binding* text = obj.binding(QStringLiteral("text"));

    if ((obj.type == u"Text" || obj.type == u"Label") && !format)
        find(obj.line, label + QStringLiteral(" does not state its textFormat"));
    if (format) {
        QString value;
        // Joined without spaces, so layout does not matter. A format picked by a condition equals
        // neither accepted value and is reported, even if both branches are accepted ones.
        for (int j = format->from; j < format->to; ++j) value += t[j].text;
        if (value == u"Text.StyledText") {
            // A styled item with no text binding is reported too, at the line of the object
            // because there is no binding to point at.
            if (!text || !composedOf(t, text->from, text->to, isStyledPart))
                find(text ? text->line : obj.line,
                     label + QStringLiteral(" is styled but its text is not built of literal "
                                            "markup and Kit.escape(...) parts"));
        } else if (value != u"Text.PlainText") {
            find(format->line, label + QStringLiteral(" has textFormat ") + value +
                                   QStringLiteral(" (plain, or styled from escaped parts)"));
        }
    }
    // Button { text: model.name } is reported, Button { text: qsTr("OK") } is not. A contentItem
    // lifts the rule, as the item given there is a child and is checked in its own right.
    if (!isTemplate && selfLabelledControls().contains(obj.type) && text &&
        !obj.binding(QStringLiteral("contentItem")) &&
        !composedOf(t, text->from, text->to, isOwnWords))
        find(text->line, label + QStringLiteral(" draws a text that is not a literal with the "
                                                "style's own label: give it a contentItem"));
    if (!isTemplate && (obj.type == u"Dialog" || obj.type == u"Page")) {
        const Binding* title = obj.binding(QStringLiteral("title"));
        if (title && !obj.binding(QStringLiteral("header")) &&
            !composedOf(t, title->from, title->to, isOwnWords))
            find(title->line, label + QStringLiteral(" shows a title that is not a literal with "
                                                     "the style's own label: give it a header"));
    }
    // Both bindings are needed: either one missing is enough for a finding, whatever the model
    // holds.
    if (!isTemplate && obj.type == u"ComboBox" &&
        (!obj.binding(QStringLiteral("delegate")) || !obj.binding(QStringLiteral("contentItem"))))
        find(obj.line, label + QStringLiteral(" draws its rows or its value with the style's own "
                                              "labels: give it a delegate and a contentItem"));
    // Applies to whatever object carries the attached property, so it stands outside the type
    // conditions.
    if (const Binding* tip = obj.binding(QStringLiteral("ToolTip.text"));
        tip && !composedOf(t, tip->from, tip->to, isOwnWords))
        find(tip->line, QStringLiteral("the attached ToolTip shows a text that is not a "
                                       "literal: use KitToolTip"));
    for (const auto& child : obj.children) checkObject(*child, t, file, out);
}

// The findings of one QML source.
inline QVector<Finding> check(const QString& source, const QString& file = QString()) {
    // Must stay alive through the call below, since tokens() returns a reference to its member. A
    // source with no root object gives no findings.
    Reader reader(source);
    QVector<Finding> out;
    if (const auto root = reader.read()) checkObject(*root, reader.tokens(), file, out);
    return out;
}

// The findings of every .qml file under a folder, paths relative to it.
inline QVector<Finding> checkFolder(const QString& folder, int* files = nullptr) {
    QVector<Finding> out;
    QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened becomes a finding instead of being passed over, under
            // the path the iterator gave, and is left out of the count.
            out.append({path, 0, QStringLiteral("cannot be read")});
            continue;
        }
        ++count;
        out += check(QString::fromUtf8(file.readAll()), QDir(folder).relativeFilePath(path));
    }
    // The number of files read lets a caller tell a folder without findings from one where no file
    // was found.
    if (files) *files = count;
    return out;
}

}  // namespace pazuno::test::qml_text
