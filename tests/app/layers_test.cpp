// The layers: a file under src/ includes only headers of its own layer and of the layers below.
// The link graph says the same for the libraries; this names the file and the include.
#include "support/home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Layers = std::set<QString>;

// What each layer's files may include, as the libraries link (foundation/ui is the foundation's
// user-interface kit, foundation alone its core).
const std::map<QString, Layers>& Allowed()
{
    static const std::map<QString, Layers> allowed = [] {
        std::map<QString, Layers> a;
        a["platform"] = {"platform"};
        a["pdf"] = {"pdf", "platform"};
        a["resources"] = {"resources"};
        a["mail"] = {"mail"};
        a["foundation"] = {"foundation", "platform", "resources"};
        a["foundation/ui"] = a["foundation"];
        a["foundation/ui"].insert("foundation/ui");
        // The documents the program writes stand on the core and the PDF writer, without widgets.
        a["documents"] = a["foundation"];
        a["documents"].insert({"documents", "pdf"});
        a["forms"] = a["foundation/ui"];
        a["forms"].insert({"forms", "mail"});
        a["reports"] = a["forms"];
        a["reports"].insert({"reports", "documents", "pdf"});
        for (const char* layer : {"invoicing", "maintenance"}) {
            a[layer] = a["reports"];
            a[layer].insert(layer);
        }
        a["main"] = a["invoicing"];
        a["main"].insert({"maintenance", "main"});
        a["app"] = a["main"];
        a["app"].insert("app");
        return a;
    }();
    return allowed;
}

// The layer of a path relative to src/ ("foundation/ui/master.h" -> "foundation/ui").
QString LayerOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() > 2 && parts[0] == "foundation" && parts[1] == "ui")
        return QStringLiteral("foundation/ui");
    return parts.size() > 1 ? parts[0] : QString();
}

TEST(Layers, NoFileIncludesAHeaderOfAHigherLayer)
{
    const QDir src(QStringLiteral(TANDREVO_SOURCE_DIR "/src"));
    ASSERT_TRUE(src.exists());
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    int files = 0;
    QStringList violations;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = src.relativeFilePath(it.next());
        const QString layer = LayerOf(file);
        const auto allowed = Allowed().find(layer);
        if (allowed == Allowed().end()) {
            violations << file + ": the folder is not in the layer table of this test";
            continue;
        }
        QFile source(src.filePath(file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        const QString text = QString::fromUtf8(source.readAll());
        ++files;
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString header = m.next().captured(1);
            if (!header.contains(QLatin1Char('/')))
                continue; // a header next to the file
            if (!allowed->second.count(LayerOf(header)))
                violations << file + " includes " + header;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n');
}

// Whether a header of src/forms is one the layers above may include: a window's opener
// (forms/form_<window>.h) or the subsystem's entry points. The rest is the record windows' own
// kit (the field-table windows, the audit view, the client rules ...); what other windows share
// of the record-form pattern (its engine, button bar, list model, form entries) is the ui kit's.
bool OpensAWindow(const QString& header)
{
    static const QRegularExpression opener(
        QStringLiteral(R"re(^forms/(form_\w+|window_entry_points)\.h$)re"));
    return opener.match(header).hasMatch();
}

TEST(Layers, NoFileOutsideTheFormsIncludesTheirKit)
{
    const QDir src(QStringLiteral(TANDREVO_SOURCE_DIR "/src"));
    static const QRegularExpression formsHeader(
        QStringLiteral(R"re(^\s*#\s*include\s*"(forms/[^"]+)")re"),
        QRegularExpression::MultilineOption);
    QStringList violations;
    QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = src.relativeFilePath(it.next());
        if (LayerOf(file) == QLatin1String("forms"))
            continue;
        QFile source(src.filePath(file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        const QString text = QString::fromUtf8(source.readAll());
        for (auto m = formsHeader.globalMatch(text); m.hasNext();) {
            const QString header = m.next().captured(1);
            if (!OpensAWindow(header))
                violations << file + " includes " + header;
        }
    }
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n');
    // What the rule refuses and allows, so that a slip in it cannot pass everything.
    for (const char* kit : {"forms/record_table.h", "forms/record_form_window.h",
                            "forms/audit_view.h", "forms/client_rules.h"})
        EXPECT_FALSE(OpensAWindow(QLatin1String(kit))) << kit;
    for (const char* opener : {"forms/form_clients.h", "forms/window_entry_points.h"})
        EXPECT_TRUE(OpensAWindow(QLatin1String(opener))) << opener;
    EXPECT_TRUE(QFile::exists(src.filePath(QStringLiteral("forms/record_table.h"))));
}

TEST(Layers, TheTableKnowsTheOrder)
{
    // A sample of what the table must refuse, so that a slip in it cannot pass everything.
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"foundation", "foundation/ui"},
        {"foundation", "forms"},
        {"foundation/ui", "forms"},
        {"foundation/ui", "pdf"},
        {"documents", "foundation/ui"},
        {"documents", "forms"},
        {"documents", "reports"},
        {"forms", "main"},
        {"forms", "maintenance"},
        {"reports", "invoicing"},
        {"reports", "main"},
        {"maintenance", "main"},
        {"main", "app"},
        {"platform", "foundation"},
        {"pdf", "foundation"},
    };
    for (const auto& [layer, below] : refused)
        EXPECT_FALSE(Allowed().at(layer).count(below)) << layer << " may include " << below;
    EXPECT_TRUE(Allowed().at("main").count("forms"));
    EXPECT_TRUE(Allowed().at("invoicing").count("reports"));
    EXPECT_TRUE(Allowed().at("invoicing").count("documents"));
}

} // namespace
