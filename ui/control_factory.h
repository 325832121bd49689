#pragma once
// Creates controls by class name. The standard classes are known from the start; the application
// and controls/ register theirs with RegistControl. Names are compared without regard to case, and
// a layout's "Name" also finds a class registered as "CNameUI".
#include <QHash>
#include <QString>
#include <functional>

namespace vui {

class CControlUI;

class CControlFactory {
 public:
  using Creator = std::function<CControlUI*()>;
  static CControlFactory* GetInstance();

  void RegistControl(const QString& className, Creator creator);
  bool IsRegistered(const QString& className) const;
  // nullptr when neither the name nor "C" + name + "UI" is known.
  CControlUI* CreateControl(const QString& className) const;

 private:
  CControlFactory();
  QHash<QString, Creator> creators_;  // lower-case class name -> creator
};

}  // namespace vui
