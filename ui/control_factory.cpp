/*
 * Keeps one process-wide table that maps lower-cased class names to creator functions. The table
 * starts with the built-in classes when GetInstance is first called, and RegistControl adds to it.
 * A lookup lower-cases the name and, on a miss, tries again with "c" + name + "ui", so a layout's
 * "Foo" also finds a class registered as "CFooUI".
 */
#include "ui/control_factory.h"

#include "ui/standard_controls.h"

namespace vui {
namespace {

// Gives each built-in class a plain function pointer that returns a new T, so kBuiltIns can be a
// constant array.
template <typename T>
CControlUI* Make() {
  return new T();
}

struct BuiltIn {
  const char* name;
  CControlUI* (*create)();
};

// The standard classes of the layouts.
const BuiltIn kBuiltIns[] = {
    {"Control", &Make<CControlUI>},
    {"Container", &Make<CContainerUI>},
    {"VerticalLayout", &Make<CVerticalLayoutUI>},
    {"HorizontalLayout", &Make<CHorizontalLayoutUI>},
    {"TabLayout", &Make<CTabLayoutUI>},
    {"ChildLayout", &Make<CChildLayoutUI>},
    {"Label", &Make<CLabelUI>},
    {"Text", &Make<CTextUI>},
    {"Button", &Make<CButtonUI>},
    {"Option", &Make<COptionUI>},
    {"CheckBox", &Make<CCheckBoxUI>},
    {"Edit", &Make<CEditUI>},
    {"Combo", &Make<CComboUI>},
    {"List", &Make<CListUI>},
    {"ListLabelElement", &Make<CListLabelElementUI>},
    {"ListContainerElement", &Make<CListContainerElementUI>},
    {"Progress", &Make<CProgressUI>},
    {"Slider", &Make<CSliderUI>},
    {"ColorPalette", &Make<CColorPaletteUI>},
    {"MenuElement", &Make<CMenuElementUI>},
};

}  // namespace

// A function-local static is built on the first call only, and C++ makes that first build
// thread-safe.
CControlFactory* CControlFactory::GetInstance() {
  static CControlFactory factory;
  return &factory;
}

CControlFactory::CControlFactory() {
  // Keys are stored lower-cased because IsRegistered and CreateControl lower-case the name they
  // look up.
  for (const BuiltIn& b : kBuiltIns) creators_.insert(QString::fromLatin1(b.name).toLower(), b.create);
}

void CControlFactory::RegistControl(const QString& className, Creator creator) {
  // An empty name or an empty creator is ignored. Registering a name that is already known
  // replaces its creator, because QHash::insert overwrites, and this includes the built-ins.
  if (!className.isEmpty() && creator) creators_.insert(className.toLower(), std::move(creator));
}

bool CControlFactory::IsRegistered(const QString& className) const {
  return creators_.contains(className.toLower()) ||
         creators_.contains(QStringLiteral("c%1ui").arg(className.toLower()));
}

CControlUI* CControlFactory::CreateControl(const QString& className) const {
  auto it = creators_.constFind(className.toLower());
  // Example: "DeviceKeyButton" first looks up "devicekeybutton", then "cdevicekeybuttonui".
  if (it == creators_.constEnd()) it = creators_.constFind(QStringLiteral("c%1ui").arg(className.toLower()));
  return it == creators_.constEnd() ? nullptr : (*it)();
}

}  // namespace vui
