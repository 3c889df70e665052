/*
 * Serialises a CompiledCatalogue as XML property list text. catalogueXml nests genre, sub-genre
 * and pattern dictionaries three deep, writePattern turns each pattern into key/value fields
 * sorted with identifierLess, and XmlWriter accumulates tab-indented lines in one string that is
 * converted to UTF-8 at the end. Genres, sub-genres and patterns are written in the catalogue's
 * own order; only a pattern's fields are sorted here.
 */
#include "PlistWriter.h"

#include "content/ContentRules.h"
#include "catalogue/CatalogueLoader.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <utility>
#include <variant>

namespace quintavo {

namespace {

// Only &, < and > are escaped; every value is written as element text and never inside an
// attribute, so quotes need no escaping.
QString escaped(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar character : text) {
        if (character == QLatin1Char('&'))
            result += QStringLiteral("&amp;");
        else if (character == QLatin1Char('<'))
            result += QStringLiteral("&lt;");
        else if (character == QLatin1Char('>'))
            result += QStringLiteral("&gt;");
        else
            result += character;
    }
    return result;
}

// Accumulates the document line by line in output; depth is the number of leading tabs.
class XmlWriter {
public:
    void line(int depth, const QString& text) {
        output += QString(depth, QLatin1Char('\t'));
        output += text;
        output += QLatin1Char('\n');
    }
    void key(int depth, const QString& name) {
        line(depth, QStringLiteral("<key>%1</key>").arg(escaped(name)));
    }
    void string(int depth, const QString& value) {
        line(depth, QStringLiteral("<string>%1</string>").arg(escaped(value)));
    }
    // An empty list is written as a self-closing <array/>.
    void stringArray(int depth, const QStringList& values) {
        if (values.isEmpty()) {
            line(depth, QStringLiteral("<array/>"));
            return;
        }
        line(depth, QStringLiteral("<array>"));
        for (const QString& value : values)
            string(depth + 1, value);
        line(depth, QStringLiteral("</array>"));
    }

    QString output;
};

// One field of a pattern dictionary; fields are written in key order.
struct Field {
    QString key;
    // A single string, an array of strings, or an array of string arrays, the last being one array
    // per fill.
    std::variant<QString, QStringList, QList<QStringList>> value;
};

void writePattern(XmlWriter& xml, int depth, const CompiledPattern& pattern) {
    QList<Field> fields;
    // Fields at their default are left out: bars only when not 1, clickLevel only when not full,
    // and crash only when it is not the default and only when there are fills.
    if (pattern.bars != 1)
        fields.append(Field{QStringLiteral("bars"), QString::number(pattern.bars)});
    if (pattern.clickLevel != contentRules::fullClickLevel)
        fields.append(Field{QStringLiteral("clickLevel"), QString::number(pattern.clickLevel)});
    fields.append(Field{QStringLiteral("order"), QString::number(pattern.order)});
    if (!pattern.fills.isEmpty()) {
        if (!pattern.hasDefaultCrash())
            fields.append(Field{QStringLiteral("crash"), pattern.crashText()});
        fields.append(Field{QStringLiteral("fills"), pattern.fillTexts()});
    }
    fields.append(Field{QStringLiteral("description"), pattern.description});
    fields.append(Field{QStringLiteral("difficulty"), QString::number(pattern.difficulty)});
    fields.append(Field{QStringLiteral("midi"), pattern.midiTexts()});
    fields.append(Field{QStringLiteral("tempo"), QString::number(pattern.tempo)});
    fields.append(Field{QStringLiteral("timeSignature"), pattern.timeSignature});
    // Because the list is sorted after it is built, fields may be appended in any order;
    // identifierLess alone decides the written key order.
    std::sort(fields.begin(), fields.end(),
              [](const Field& a, const Field& b) { return identifierLess(a.key, b.key); });

    xml.line(depth, QStringLiteral("<dict>"));
    for (const Field& field : fields) {
        xml.key(depth + 1, field.key);
        if (const QString* text = std::get_if<QString>(&field.value)) {
            xml.string(depth + 1, *text);
        } else if (const QStringList* texts = std::get_if<QStringList>(&field.value)) {
            xml.stringArray(depth + 1, *texts);
        } else {
            // The remaining alternative is the list of lists, written as an array of arrays one
            // level deeper.
            xml.line(depth + 1, QStringLiteral("<array>"));
            for (const QStringList& fill : std::get<QList<QStringList>>(field.value))
                xml.stringArray(depth + 2, fill);
            xml.line(depth + 1, QStringLiteral("</array>"));
        }
    }
    xml.line(depth, QStringLiteral("</dict>"));
}

} // namespace

// Genre, sub-genre and pattern keys go at depths 1, 2 and 3, and each pattern's fields at depth 4
// inside its dictionary.
QByteArray catalogueXml(const CompiledCatalogue& catalogue) {
    XmlWriter xml;
    xml.line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    xml.line(0, QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.line(0, QStringLiteral("<plist version=\"1.0\">"));
    xml.line(0, QStringLiteral("<dict>"));
    for (const CompiledGenre& genre : catalogue.genres) {
        xml.key(1, genre.identifier);
        xml.line(1, QStringLiteral("<dict>"));
        for (const CompiledSubGenre& subGenre : genre.subGenres) {
            xml.key(2, subGenre.identifier);
            xml.line(2, QStringLiteral("<dict>"));
            for (const CompiledPattern& pattern : subGenre.patterns) {
                xml.key(3, pattern.identifier);
                writePattern(xml, 3, pattern);
            }
            xml.line(2, QStringLiteral("</dict>"));
        }
        xml.line(1, QStringLiteral("</dict>"));
    }
    xml.line(0, QStringLiteral("</dict>"));
    xml.line(0, QStringLiteral("</plist>"));
    return xml.output.toUtf8();
}

} // namespace quintavo
