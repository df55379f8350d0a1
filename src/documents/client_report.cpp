/*
 * Produces the client list report and the window entry that prints it. PrintReport builds the
 * selection text from the choices, clears and fills the list through LoadDataRecords, and passes
 * the count to PrintLoaded together with a call of CreateClientReport. The producer never sees the
 * choices: it picks its optional blocks by searching the selection text, so the text keys listed
 * in BuildSelectionText and the words CreateClientReport looks for must agree. ClientList hands
 * its five include boxes to the choices in their listed order.
 */
#include "documents/client_report.h"

#include "documents/list_report.h"
#include "documents/report_loading.h"
#include "pdf/pdf.h"

namespace ClientReport {

QString ReportTitle(const Reports::ReportContext& context)
{
    return context.ClientNaming() ? context.Text("Shared", "ReportTitleC")
                                  : context.Text("Shared", "ReportTitleP");
}

// A sort of 0 names the last-name-first order and any other value the first-name-first order. Each
// flag travels with the text key of its option, and the resulting text is what CreateClientReport
// searches for its block words.
QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context)
{
    return Reports::SelectionText(choices.sort == 0 ? context.Text("ClientReport", "LastFirst")
                                                    : context.Text("ClientReport", "FirstLast"),
                                  {{choices.address, "ClientReport", "InclAddressData"},
                                   {choices.communication, "ClientReport", "InclCommData"},
                                   {choices.other, "ClientReport", "InclOtherData"},
                                   {choices.custom, "ClientReport", "InclCustomData"},
                                   {choices.inactive, "ClientReport", "InclInactives"}},
                                  context);
}

int64_t LoadDataRecords(const Choices& choices, std::vector<ClientRecord>& list)
{
    // RunLoader returns the count, or a negative value after a failure. Without inactive clients
    // the query is restricted to Is_Active = 1; the empty QString adds no condition.
    const int64_t count = Reports::RunLoader(
        "ClientReport", "LoadDataRecords", [&](int64_t connection, QString* error) {
            return Clients::LoadClients(
                connection, choices.inactive ? QString() : QStringLiteral("where C.Is_Active = 1 "),
                {}, list, error);
        });
    // A failed load is not sorted; sort 0 passes true, the last-name-first order.
    if (count >= 0)
        Clients::SortClients(list, choices.sort == 0);
    return count;
}

Reports::Outcome PrintReport(const Choices& choices, std::vector<ClientRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context)
{
    const QString selection = BuildSelectionText(choices, context);
    // The list is the caller's own and is cleared first, so that only this load's clients are
    // printed.
    list.clear();
    const int64_t loaded = LoadDataRecords(choices, list);
    // PrintLoaded receives the count, negative after a failed load, and a lambda that writes the
    // report; the lambda holds list and selection by reference, so it is only usable during this
    // call.
    return Reports::PrintLoaded(
        loaded, file, {"ClientReport", "PrintReport", true, status}, context,
        [&] { return Reports::CreateClientReport(file, list, selection, context); });
}

} // namespace ClientReport

namespace Reports {

QString CustomCaption(const ReportContext& context, int n)
{
    // Any n other than 1, 2 or 3 reads CustomField4. A setting of 25 characters is printed as its
    // first 20.
    const QString setting = n == 1   ? context.settings.CustomField1
                            : n == 2 ? context.settings.CustomField2
                            : n == 3 ? context.settings.CustomField3
                                     : context.settings.CustomField4;
    if (!setting.isEmpty())
        return setting.left(20);
    const char* keys[] = {"Custom1", "Custom2", "Custom3", "Custom4"};
    // clamp keeps the index within the four keys, so n = 0 yields Custom1 and n = 9 yields
    // Custom4.
    return context.Text("Shared", keys[std::clamp(n, 1, 4) - 1]);
}

ReportOutput CreateClientReport(const QString& file, const std::vector<ClientRecord>& list,
                                const QString& selection, const ReportContext& context)
{
    ReportDocument doc;
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    // Any non-zero flag prints as Yes, so a stored 2 reads Yes too.
    const auto yesNo = [&T](int64_t flag) {
        return flag != 0 ? T("Shared", "Yes") : T("Shared", "No");
    };
    if (!BeginListReport(doc, ClientReport::ReportTitle(context), selection, context))
        return Failed(doc, file);
    // Each optional block is chosen by looking for either of two words in the selection text, not
    // by the choices; a text with neither word leaves the block out.
    const bool address = Mentions(selection, "address", "adress");
    const bool communication = Mentions(selection, "communication", "kommunikation");
    const bool other = Mentions(selection, "other", "sonstige");
    const bool custom = Mentions(selection, "custom", "selbst");
    // Half the usable width sets the first custom column: with 190 mm usable, the first column is
    // 95 mm.
    const float half = doc.state.UsableWidth / 2;
    for (const ClientRecord& c : list) {
        ++doc.state.RecordCounter;
        const std::vector<RowCell> identity{
            NumberCell(15, c.ID), {15, yesNo(c.Is_Active)}, {80, c.FirstName}, {0, c.LastName}};
        const std::vector<RowCell> identityHeadings{{15, T("Shared", "ID")},
                                                    {15, T("Shared", "Active")},
                                                    {80, T("Shared", "Firstname")},
                                                    {0, T("Shared", "Lastname")}};
        doc.Ln(5);
        // The heading row, the 2 mm gap and the data row are measured as one block, so a page
        // break never leaves the headings alone at a page's foot.
        KeepTogether(doc,
                     HeadingRowHeight(doc, identityHeadings) + 2 + DataRowHeight(doc, identity));
        // The headings take the record fill grey; the regular grey is set back before the data and
        // the optional blocks.
        SetFillGrey(doc, doc.state.RecordFillGrey);
        HeadingRow(doc, identityHeadings);
        SetFillGrey(doc, doc.state.FillGrey);
        doc.Ln(2);
        DataRow(doc, identity);
        doc.Ln(2);
        if (address)
            HeadedRows(doc,
                       {{{100, T("Shared", "Address1")}, {0, T("Shared", "Address2")}},
                        {{50, T("Shared", "City")},
                         {18, T("Shared", "ProvAbbr")},
                         {30, T("Shared", "Postal")},
                         {0, T("Shared", "Country")}}},
                       {{{100, c.Address1}, {0, c.Address2}},
                        {{50, c.City}, {18, c.Province}, {30, c.PostalCode}, {0, c.Country}}});
        if (communication)
            HeadedRows(doc,
                       {{{70, T("Shared", "Homephone")},
                         {15, T("Shared", "Safe")},
                         {70, T("Shared", "Workphone")},
                         {0, T("Shared", "Safe")}},
                        {{70, T("Shared", "Otherphone")},
                         {15, T("Shared", "Safe")},
                         {70, T("Shared", "Email")},
                         {0, T("Reports", "OptedInAbbr")}}},
                       {{{70, c.HomePhone},
                         {15, yesNo(c.HomePhoneSafe)},
                         {70, c.WorkPhone},
                         {0, yesNo(c.WorkPhoneSafe)}},
                        {{70, c.OtherPhone},
                         {15, yesNo(c.OtherPhoneSafe)},
                         {70, c.Email},
                         {0, yesNo(c.EmailOptedIn)}}});
        if (other)
            // The data cells stand 1 mm off the headings' widths from the second on.
            HeadedRows(
                doc,
                {{{41, T("Shared", "BirthDate")},
                  {79, T("Shared", "Provider")},
                  {0, T("Shared", "ProvRefAbbr")}},
                 {{24, T("Shared", "Gender")},
                  {16, T("Shared", "Title")},
                  {49, T("Shared", "ReferredBy")},
                  {0, T("Shared", "Physician")}}},
                {{{40, c.BirthDate}, {80, c.Provider}, {0, c.BillToRef}},
                 {{24, c.Gender}, {15, c.Salutation}, {50, c.ReferredBy}, {0, c.Physician}}});
        if (custom)
            HeadedRows(doc,
                       {{{half, CustomCaption(context, 1)}, {0, CustomCaption(context, 2)}},
                        {{half, CustomCaption(context, 3)}, {0, CustomCaption(context, 4)}}},
                       {{{half, c.Custom1}, {0, c.Custom2}}, {{half, c.Custom3}, {0, c.Custom4}}});
        NoteWriterError(doc);
    }
    return FinishReport(doc, file);
}

ListReport ClientList()
{
    // The include boxes are listed in the order the print lambda passes them on: address,
    // communication, other, custom, inactive; reordering one list without the other mixes the
    // options up.
    return {.number = 215,
            .module = "ClientReport",
            .menuText = {"Main", "ClientReport", "PatientReport"},
            .menuPlace = 10,
            .caption = {"ClientReport", "WindowCaptionC", "WindowCaptionP"},
            .title = {"Shared", "ReportTitleC", "ReportTitleP"},
            .height = 380,
            .sort = {.x = 50,
                     .width = 300,
                     .texts = {{"ClientReport", "LastFirst"}, {"ClientReport", "FirstLast"}}},
            .include = {{"AddressCheck", {"ClientReport", "AddressData"}},
                        {"CommunicationCheck", {"Shared", "CommData"}},
                        {"OtherCheck", {"ClientReport", "OtherData"}},
                        {"CustomCheck", {"ClientReport", "CustomData"}},
                        {"InactiveCheck", {"ClientReport", "Inactives"}}},
            .rows = {.labelX = 50, .labelWidth = 200, .firstY = 40},
            .print = [](const ListChoices& chosen, const QString& file, const ListStatus& status,
                        const ReportContext& context) {
                std::vector<ClientRecord> list;
                // Positional initialization follows the member order of Choices: sort, then the
                // five flags.
                return ClientReport::PrintReport({chosen.sort, chosen.include[0], chosen.include[1],
                                                  chosen.include[2], chosen.include[3],
                                                  chosen.include[4]},
                                                 list, file, status, context);
            }};
}

} // namespace Reports
