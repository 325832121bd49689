/*
 * Parses XML from a file or a string into an XmlNode tree with a streaming reader, keeping
 * attributes in document order and recording each element's line. Both entry points share one
 * reader loop, which builds the tree and formats any error as where:line: message.
 */
#include "ui/xml_tree.h"

#include <QFile>
#include <QXmlStreamReader>

#include "ui/ui_parse.h"

namespace vui {
namespace {

bool Read(QXmlStreamReader& reader, XmlNode& root, const QString& where, QString* error) {
  // Pointers to the open elements; each points at the last entry of its parent's list, which stays
  // in place because new children are appended only under the deepest open element.
  QList<XmlNode*> stack;
  bool haveRoot = false;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      XmlNode node;
      node.tag = reader.name().toString();
      node.line = reader.lineNumber();
      for (const QXmlStreamAttribute& a : reader.attributes())
        node.attributes.append({a.name().toString(), a.value().toString()});
      if (stack.isEmpty()) {
        // A second top-level element ends the read, and only the first element's tree is kept.
        if (haveRoot) break;
        root = std::move(node);
        haveRoot = true;
        stack.append(&root);
      } else {
        stack.last()->children.append(std::move(node));
        stack.append(&stack.last()->children.last());
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (!stack.isEmpty()) stack.removeLast();
    }
  }
  // Input with no element at all reports "no root element"; a parse error reports the reader's
  // message and its current line.
  if (reader.hasError() || !haveRoot) {
    if (error)
      *error = QStringLiteral("%1:%2: %3")
                   .arg(where)
                   .arg(reader.lineNumber())
                   .arg(reader.hasError() ? reader.errorString() : QStringLiteral("no root element"));
    return false;
  }
  return true;
}

}  // namespace

QString XmlNode::Attribute(const QString& name, const QString& fallback) const {
  // The first match wins, compared case-insensitively, so a later attribute with the same name is
  // never returned.
  for (const auto& [key, value] : attributes)
    if (SameName(key, name)) return value;
  return fallback;
}

bool ReadXmlFile(const QString& path, XmlNode& root, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: cannot open").arg(path);
    return false;
  }
  QXmlStreamReader reader(&file);
  return Read(reader, root, path, error);
}

bool ReadXmlText(const QString& text, XmlNode& root, QString* error) {
  QXmlStreamReader reader(text);
  return Read(reader, root, QStringLiteral("<text>"), error);
}

}  // namespace vui
