/*
 * Prints the provider list. PrintReport builds a selection text from the window's choices, clears
 * and loads the providers sorted by name or location, then passes the count and a producer to
 * PrintLoaded. CreateProviderReport draws one block per provider: grey headings, then ID, names
 * and attention. Address, communication and notes blocks follow only when the selection text
 * mentions them. ProviderList describes the report window, and its print callback maps the three
 * include checks onto Choices in order: postal, communication, notes.
 */
#include "documents/provider_report.h"

#include "documents/list_report.h"
#include "documents/report_loading.h"
#include "pdf/pdf.h"

namespace ProviderReport {

QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context)
{
    // Sort 0 labels the selection by name, and any other value by location. Each include flag is
    // paired with the text key that Reports::SelectionText shows for it.
    return Reports::SelectionText(choices.sort == 0 ? context.Text("Shared", "Name")
                                                    : context.Text("ProviderReport", "Location"),
                                  {{choices.postal, "ProviderReport", "InclAddressInfo"},
                                   {choices.communication, "ProviderReport", "InclCommInfo"},
                                   {choices.notes, "ProviderReport", "InclNotes"}},
                                  context);
}

int64_t LoadDataRecords(const Choices& choices, std::vector<ProviderRecord>& list)
{
    // RunLoader supplies the connection and the error slot. Sort 0 orders by Name1 and any other
    // value by location, matching the label chosen in BuildSelectionText.
    return Reports::RunLoader(
        "ProviderReport", "LoadDataRecords", [&](int64_t connection, QString* error) {
            return Providers::LoadProviders(connection,
                                            choices.sort == 0 ? Providers::ProviderOrder::Name1
                                                              : Providers::ProviderOrder::Location,
                                            list, error);
        });
}

Reports::Outcome PrintReport(const Choices& choices, std::vector<ProviderRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context)
{
    // The selection is built first because the producer prints it at the top and later reads the
    // included sections back out of it.
    const QString selection = BuildSelectionText(choices, context);
    // The loader appends, so a list reused from an earlier print is emptied here.
    list.clear();
    const int64_t loaded = LoadDataRecords(choices, list);
    // The producer lambda captures list and selection by reference, so it is only valid while this
    // call runs.
    return Reports::PrintLoaded(
        loaded, file, {"ProviderReport", "PrintReport", false, status}, context,
        [&] { return Reports::CreateProviderReport(file, list, selection, context); });
}

} // namespace ProviderReport

namespace Reports {

ReportOutput CreateProviderReport(const QString& file, const std::vector<ProviderRecord>& list,
                                  const QString& selection, const ReportContext& context)
{
    ReportDocument doc;
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    // If the document can't begin, Failed turns an unset failure into Drawing, so this never
    // passes for a made report.
    if (!BeginListReport(doc, T("Shared", "ProviderReport"), selection, context))
        return Failed(doc, file);
    // Which blocks appear is read from the selection text, in either spelling, rather than from
    // the choices.
    const bool address = Mentions(selection, "address", "adress");
    const bool communication = Mentions(selection, "communication", "kommunikation");
    const bool notes = Mentions(selection, "notes", "notizen");
    for (const ProviderRecord& p : list) {
        // Counted before drawing, so a footer on a page begun inside this record already includes
        // it.
        ++doc.state.RecordCounter;
        // Width 0 takes the rest of the line. Headings and data share widths so their columns line
        // up.
        const std::vector<std::vector<RowCell>> nameHeadings{
            {{15, T("Shared", "ID")}, {0, T("Shared", "Name1")}},
            {{100, T("Shared", "Name2")}, {0, T("Reports", "Attention")}}};
        const std::vector<std::vector<RowCell>> names{{NumberCell(15, p.ID), {0, p.Name1}},
                                                      {{100, p.Name2}, {0, p.CareOf}}};
        // The record's first headings in the darker grey.
        doc.Ln(5);
        // Reserves both headings, their 1 mm and 2 mm gaps and the first data row, so a page never
        // ends with the headings alone.
        KeepTogether(doc, HeadingRowHeight(doc, nameHeadings[0]) + 1 +
                              HeadingRowHeight(doc, nameHeadings[1]) + 2 +
                              DataRowHeight(doc, names[0]));
        SetFillGrey(doc, doc.state.RecordFillGrey);
        HeadingRow(doc, nameHeadings[0]);
        doc.Ln(1);
        HeadingRow(doc, nameHeadings[1]);
        doc.Ln(2);
        // Later headings, such as address or notes, use the ordinary fill grey again.
        SetFillGrey(doc, doc.state.FillGrey);
        DataRow(doc, names[0]);
        doc.Ln(2);
        DataRow(doc, names[1]);
        // HeadedRows adds its own 5 mm gap and keeps its headings together with the first row.
        if (address)
            HeadedRows(doc,
                       {{{100, T("Shared", "Address1")}, {0, T("Shared", "Address2")}},
                        {{50, T("Shared", "City")},
                         {18, T("Shared", "ProvinceAbbr")},
                         {30, T("Shared", "Postal")},
                         {0, T("Shared", "Country")}}},
                       {{{100, p.Address1}, {0, p.Address2}},
                        {{50, p.City}, {18, p.Province}, {30, p.PostalCode}, {0, p.Country}}});
        if (communication)
            HeadedRows(doc,
                       {{{65, T("Shared", "Phone1")},
                         {65, T("Shared", "Phone2")},
                         {0, T("Shared", "Fax")}},
                        {{65, T("Reports", "Web")},
                         {34, T("Shared", "UserName")},
                         {0, T("Shared", "Email")}}},
                       {{{65, p.Phone1}, {65, p.Phone2}, {0, p.Fax}},
                        {{65, p.Website}, {34, p.UserName}, {0, p.Email}}});
        if (notes) {
            doc.Ln(5);
            const std::vector<RowCell> heading{{0, T("Shared", "Notes")}};
            // The heading with the notes' first line.
            KeepTogether(doc, HeadingRowHeight(doc, heading) + 2 + 5);
            HeadingRow(doc, heading);
            doc.Ln(2);
            // HeadingRow left the bold font set, so the notes switch back to the regular data
            // font.
            SetDataFont(doc, "");
            // Full width with 5 mm lines; long notes wrap and continue line by line across a page
            // break.
            Paragraph(doc, 0, 5, p.Notes);
        }
        // A writer error in this record is noted now, so FinishReport discards the whole file.
        NoteWriterError(doc);
    }
    return FinishReport(doc, file);
}

ListReport ProviderList()
{
    return {.number = 216,
            .module = "ProviderReport",
            .menuText = {"Shared", "ProviderReport"},
            .menuPlace = 20,
            .caption = {"ProviderReport", "WindowCaption"},
            .title = {"ProviderReport", "ReportTitle"},
            .height = 300,
            .sort = {.x = 80,
                     .width = 290,
                     .texts = {{"Shared", "Name1"}, {"ProviderReport", "Location"}}},
            .include = {{"PostalCheck", {"ProviderReport", "PostalData"}},
                        {"CommunicationCheck", {"Shared", "CommData"}},
                        {"NotesCheck", {"Shared", "Notes"}}},
            .rows = {.labelX = 80, .labelWidth = 160, .firstY = 30},
            .print = [](const ListChoices& chosen, const QString& file, const ListStatus& status,
                        const ReportContext& context) {
                // Each print gets a fresh list. The include order here must match the order of the
                // include checks above.
                std::vector<ProviderRecord> list;
                return ProviderReport::PrintReport(
                    {chosen.sort, chosen.include[0], chosen.include[1], chosen.include[2]}, list,
                    file, status, context);
            }};
}

} // namespace Reports
