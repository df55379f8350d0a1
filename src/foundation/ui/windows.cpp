#include "foundation/ui/windows.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

namespace Windows {

namespace {
std::map<int, QPointer<QWidget>>& Open()
{
    static std::map<int, QPointer<QWidget>> open;
    return open;
}
} // namespace

void Register(int number, QWidget* window) { Open()[number] = window; }

void Unregister(int number) { Open().erase(number); }

QWidget* Find(int number)
{
    auto& open = Open();
    const auto it = open.find(number);
    if (it == open.end())
        return nullptr;
    if (it->second.isNull()) {
        open.erase(it);
        return nullptr;
    }
    return it->second.data();
}

bool IsOpen(int number) { return Find(number) != nullptr; }

} // namespace Windows
