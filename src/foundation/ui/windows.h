#pragma once

// Window numbers and the registry of open windows, by number.

class QWidget;

namespace Windows {

enum Number : int {
    Main = 200,
    FirstRun = 201,
    About = 202,
    Backup = 203,
    Restore = 204,
    Clients = 205,
    Phrases = 206,
    Settings = 207,
    Therapists = 208,
    Lookups = 209,
    Database = 210,
    Providers = 211,
    Templates = 212,
    TemplatePicker = 213,
    MailToClient = 214,
    ClientReport = 215,
    ProviderReport = 216,
    Invoicing = 217,
    InvoiceReport = 218,
    IntakeReport = 219,
    SessionReport = 220,
    Help = 221,
    PrepareInvoices = 222,
    Login = 223,
    Archiving = 224,
    PersonPicker = 225,
    Spanish = 226,
    French = 227,
    UpdateInformation = 228,
};

// A window registers itself when it opens; the registry forgets it when the widget is
// destroyed or when it unregisters.
void Register(int number, QWidget* window);
void Unregister(int number);
bool IsOpen(int number);
QWidget* Find(int number);

} // namespace Windows
