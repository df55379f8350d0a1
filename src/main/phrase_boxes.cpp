/*
 * Loads the phrases with their categories, shows each as a coloured, read-only box stacked inside
 * the given widget, and hands the phrase of a chosen box to the handler that BuildPhraseBoxes was
 * given; the notes helpers below turn phrases and signatures into note text. The boxes, their
 * number-to-phrase map and the handler are file-wide state shared by BuildPhraseBoxes,
 * PhraseChosen and FreePhraseGadgets, and building frees the previous set first.
 */
#include "main/phrase_boxes.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "main/session_validation.h"
#include "platform/platform.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// A multi-line box that hands its phrase to the handler on a click, or on Return or Space
// once the keyboard is in it. The keyboard passing through it by Tab inserts nothing: the
// phrase would land in the notes unasked. Its text is its phrase: nothing typed, pasted or cut
// changes it, while the caret still shows that the keyboard is there.
class PhraseBox final : public QPlainTextEdit {
public:
    PhraseBox(QWidget* parent, int number, std::function<void(int)> chosen)
        : QPlainTextEdit(parent), number_(number), chosen_(std::move(chosen))
    {
        // Read-only with selection kept, so nothing typed, pasted or cut changes the phrase, yet
        // the caret and keyboard selection still work.
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    int Number() const { return number_; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base handler runs first so the click still places the caret before the phrase is
        // handed on.
        QPlainTextEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            Choose();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // The keypad flag is ignored so the keypad's Enter counts as plain; keys taken here are
        // consumed, and all others, Tab included, go to the base class.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            Choose();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    void Choose()
    {
        if (chosen_)
            chosen_(number_);
    }

    int number_;
    std::function<void(int)> chosen_;
};

// Keyed by the box number as text; the entry holds the full phrase, which is what the handler
// receives even when the box shows the name.
std::map<QString, PhraseBoxEntry> boxMap;
std::vector<QPointer<PhraseBox>> boxes;
// Never reset, so each box of a run gets a number no earlier box had, even across rebuilds.
int nextControlNumber = 5000;
std::function<void(const QString&)> phraseHandler;

void PhraseChosen(int number)
{
    // A number missing from the map (its box freed) or no handler set makes the choice do nothing.
    const auto it = boxMap.find(QString::number(number));
    if (it != boxMap.end() && phraseHandler)
        phraseHandler(it->second.phrase);
}

} // namespace

bool LoadPhraseRows(std::vector<PhraseRow>& rows)
{
    rows.clear();
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("LoadPhrases")});
    if (!work.Open())
        return false;
    bool ok = true;
    {
        DBLib::Query query(
            work.Connection(),
            QStringLiteral("select p.ID, CategoryID, L.DisplayOrder as CategoryOrder, "
                           "Name, Phrase, P.DisplayOrder from Phrases P join Lookups L "
                           "on (CategoryID = L.ID) order by CategoryOrder, "
                           "P.Displayorder"));
        while (query.Next())
            rows.push_back({query.Integer("ID"), query.Integer("CategoryID"),
                            TrimBlanks(query.Text("Name")), TrimBlanks(query.Text("Phrase"))});
        // A failed query leaves no partial list: the rows are cleared and the error reported.
        if (query.Failed()) {
            rows.clear();
            ok = false;
            work.Report(T("Main", "ErrorLoadingPh"), QString());
        }
    }
    return ok;
}

std::vector<int> PhraseColourIndices(const std::vector<PhraseRow>& rows)
{
    std::vector<int> indices;
    indices.reserve(rows.size());
    int64_t previous = 0;
    int index = 0;
    for (const PhraseRow& row : rows) {
        // The rows come ordered by category, so each change of category moves to the next of five
        // colours. Example: categories 7, 7, 9, 3 give 1, 1, 2, 3; because previous starts at 0,
        // the first category takes index 1 unless its ID is 0.
        if (row.categoryId != previous) {
            previous = row.categoryId;
            index = (index + 1) % 5;
        }
        indices.push_back(index);
    }
    return indices;
}

QColor PhraseColour(int index)
{
    static const QColor colours[5] = {QColor(0xFE, 0xEB, 0xC9), QColor(0xE0, 0xF3, 0xB0),
                                      QColor(0xBF, 0xD5, 0xE8), QColor(0xDB, 0xD5, 0xB9),
                                      QColor(0xFF, 0xFF, 0xB0)};
    // The double modulo maps any index, negative ones too, into 0 to 4: -1 gives 4.
    return colours[((index % 5) + 5) % 5];
}

QString ReplacePersonWord(const QString& phrase)
{
    QString word =
        Settings::Current().UseClientNaming == 1 ? T("Shared", "Client") : T("Shared", "Patient");
    // Only English lower-cases the word; other languages keep its case. Every "@@" is replaced.
    if (Settings::Current().Language == QLatin1String("EN"))
        word = word.toLower();
    QString text = phrase;
    return text.replace(QStringLiteral("@@"), word);
}

QString NotesWithPhrase(const QString& notes, const QString& phrase)
{
    // Added straight after the existing text, so each phrase follows the previous one's line feed.
    return notes + ReplacePersonWord(phrase) + QLatin1Char('\n');
}

QString NotesWithSignature(const QString& notes, const QString& line1, const QString& line2,
                           const QString& line3)
{
    // The editor's line break is a line feed (a carriage return would make a line of its own).
    const QChar lf = QLatin1Char('\n');
    // The two line feeds leave one empty line between the notes and the signature.
    return notes + lf + lf + line1 + lf + line2 + lf + line3;
}

void BuildPhraseBoxes(QWidget* inner, const std::vector<PhraseRow>& rows,
                      const std::function<void(const QString&)>& onPhrase)
{
    FreePhraseGadgets();
    // The handler is stored even when there is no widget to build in.
    phraseHandler = onPhrase;
    if (!inner)
        return;
    const bool showNames = Settings::Current().DisplayPhraseNames == 1;
    const std::vector<int> colours = PhraseColourIndices(rows);
    const int width = inner->width();
    int y = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int number = nextControlNumber++;
        auto* box = new PhraseBox(inner, number, PhraseChosen);
        box->setObjectName(QStringLiteral("PhraseBox"));
        box->setGeometry(0, y, width, PhraseBoxHeight);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setPlainText(showNames ? rows[i].name : rows[i].phrase);
        QPalette palette = box->palette();
        // Base is the box's background, so the boxes of one category run share a colour.
        palette.setColor(QPalette::Base, PhraseColour(colours[i]));
        box->setPalette(palette);
        box->show();
        y += PhraseBoxHeight;
        boxMap[QString::number(number)] = PhraseBoxEntry{number, rows[i].phrase};
        boxes.emplace_back(box);
    }
    // Room for every box, however many phrases there are.
    inner->resize(width, y);
}

void FreePhraseGadgets()
{
    for (const QPointer<PhraseBox>& box : boxes) {
        // The QPointer is null for a box its parent already deleted, so only live boxes are
        // deleted.
        if (box)
            delete box.data();
    }
    boxes.clear();
    boxMap.clear();
}

const std::map<QString, PhraseBoxEntry>& PhraseBoxMap()
{
    return boxMap;
}

bool ReadSignatureLines(int64_t therapistId, QString lines[3])
{
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("InsertSignature")});
    if (!work.Open())
        return false;
    static const char* const columns[3] = {"SignatureLine1", "SignatureLine2", "SignatureLine3"};
    for (int i = 0; i < 3; ++i) {
        // The column name comes from the fixed table and the therapist ID is a bound value; a
        // missing value yields an empty line. The result is true once the connection opens,
        // whatever the lines hold.
        lines[i] = DBLib::GetDBString(
            work.Connection(),
            QStringLiteral("select %1 from Therapists where ID = ?").arg(QLatin1String(columns[i])),
            QString(), {DBLib::Value::Integer(therapistId)});
    }
    return true;
}

void CopyTextToClipboard(const QString& notes)
{
    const QString title = T("Shared", "Information");
    // Blank notes copy nothing; a failed copy warns; a successful one confirms with a message.
    if (TrimBlanks(notes).isEmpty()) {
        Platform::ShowMessage(title, T("Main", "Nothing2Copy"), Platform::Icon::Information);
        return;
    }
    if (!Platform::Get().SetClipboardText(notes)) {
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "ClipboardFailed"),
                              Platform::Icon::Warning);
        return;
    }
    Platform::ShowMessage(title, T("Main", "ClipboardDone"), Platform::Icon::Information);
}

} // namespace Main
