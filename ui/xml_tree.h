#pragma once
// A small in-memory XML tree that keeps the attributes in document order (the order in which a
// layout's attributes are applied matters).
#include <QList>
#include <QPair>
#include <QString>

namespace vui {

struct XmlNode {
  QString tag;
  QList<QPair<QString, QString>> attributes;
  QList<XmlNode> children;
  qint64 line = 0;
  QString Attribute(const QString& name, const QString& fallback = QString()) const;
};

// Reads a whole file; on failure returns false and describes the problem ("file:line: message").
bool ReadXmlFile(const QString& path, XmlNode& root, QString* error);
bool ReadXmlText(const QString& text, XmlNode& root, QString* error);

}  // namespace vui
