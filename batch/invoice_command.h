/*
 * Holds the German help text of the invoice command as one constant fixed at compile time. Being
 * inline, it can be included in several sources and stays a single object, and the view points at
 * a string literal, so it stays valid for the whole run.
 */
#pragma once

#include <string_view>

// quor-batch invoice: what invoice files say about paying them, and with a folder the template
// that is each payee. The command itself is Session::invoice in invoice_command.cpp.
namespace quor::batch {

// The neighbouring literals are joined into one text, so each piece carries its own \n; without it
// a piece would run into the next line on the terminal. The JSON keys, the warning names and the
// return values 0 and 1 are typed out by hand, and no constant in this text ties them to the code
// that produces them. Whoever renames a key or adds a warning has to change the help as well.
inline constexpr std::string_view kInvoiceHelp =
    "Aufruf: quor-batch invoice DATEI... [--folder ORDNER] [--format text|json]\n"
    "        quor-batch invoice --folder ORDNER --insert [--trotzdem] DATEI...\n"
    "\n"
    "Liest Rechnungen und zeigt, was sie zum Bezahlen sagen: XRechnung und andere\n"
    "elektronische Rechnungen nach EN 16931 (XML in UBL- oder CII-Syntax), ZUGFeRD- und\n"
    "Factur-X-PDFs (die angehängte XML-Rechnung, sonst ein GiroCode auf einer der ersten\n"
    "Seiten) und Bilder (PNG, JPEG) mit einem GiroCode. Die Art der Datei ergibt sich aus ihrem\n"
    "Inhalt, nicht aus ihrem Namen.\n"
    "\n"
    "Mit --folder wird der Empfänger einem Vordruck des Ordners zugeordnet, zuerst nach der\n"
    "IBAN, sonst nach dem Namen (ohne Rücksicht auf Groß- und Kleinschreibung); weicht die\n"
    "IBAN vom Vordruck ab, steht die Warnung iban-changed dabei.\n"
    "\n"
    "--format json gibt je Datei ein JSON-Objekt auf einer Zeile aus, mit den Schlüsseln file,\n"
    "source, type, invoiceNumber, issueDate, dueDate, currency, amountDue, seller, payee,\n"
    "reference, accounts, discounts, girocode und warnings.\n"
    "\n"
    "Mit --insert bekommt jeder Empfänger, der noch keinen Vordruck im Ordner hat,\n"
    "einen neuen (wie „Neuer Vordruck“ in Quor): Name ist der Kontoinhaber der\n"
    "Rechnung, sonst der Zahlungsempfänger, sonst der Verkäufer, genau wie\n"
    "geschrieben; dazu IBAN und BIC und bei einer deutschen IBAN Kontonummer und\n"
    "Bankleitzahl. Je Datei steht da, was geschah: eingefügt, gefunden (welcher\n"
    "Vordruck) oder nicht lesbar beziehungsweise nicht eingefügt (ein zu langer Name,\n"
    "ein Zeichen, das ein Vordruck nicht speichern kann, eine ungültige IBAN). Ein\n"
    "Empfänger wird nur einmal eingefügt, auch wenn mehrere Rechnungen von ihm\n"
    "kommen. Wie import sperrt --insert den Ordner; --trotzdem schreibt auch, wenn er\n"
    "in einem Quor-Fenster geöffnet ist. Die übrigen Dateien werden auch dann\n"
    "eingefügt, wenn eine nicht gelesen werden kann (Rückgabewert dann 1).\n"
    "\n"
    "Warnungen: iban-check, iban-length, direct-debit, credit-note, not-euro, nothing-due,\n"
    "holder-is-buyer, skonto-grammar, no-invoice-data, iban-changed.\n"
    "Rückgabewert 0, wenn jede Datei gelesen wurde, 1, wenn eine nicht gelesen werden konnte.\n";

} // namespace quor::batch
