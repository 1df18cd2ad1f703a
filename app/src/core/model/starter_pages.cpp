/*
 * Holds the texts of the starting sheets as plain constants and builds fresh sheets from them on
 * request.
 */
#include "kiv/app/core/model/starter_pages.h"

namespace kiv {
namespace {

// Plain pointers to string literals, which last as long as the program; the Qt strings are made
// only when starterPages runs.
struct StarterPage {
  const char* id;
  const char* title;
  const char* content;
};

// The gallery in sample_documents.cpp finds these texts by exact title, so a title changed here
// must change there too, or a sample without its own text comes out empty. Within a sheet the
// literals join into one string: each line but the last needs its \n, or it runs into the next.
const StarterPage kStarterPages[] = {
    {"page_quick_math", "Quick Math",
     "# Quick Math & Daily Budget\n"
     "income = $5,000\n"
     "tax_rate = 20%\n"
     "net_income = income - (income * tax_rate)\n"
     "rent = 1800 EUR in USD\n"
     "groceries = $420\n"
     "savings = net_income - rent - groceries\n"
     "sum"},
    {"page_server_sizing", "Server Sizing",
     "# Cloud Infrastructure Sizing (illustrative estimates)\n"
     "# Monthly cost assumes 730 billed hours (about 30.4 days); actual provider billing varies.\n"
     "web_nodes = 8\n"
     "ram_per_node = 32 GB\n"
     "total_ram = web_nodes * ram_per_node in TB\n"
     "db_storage = 500 GB * 3 in TB\n"
     "hourly_cost = $0.48 * web_nodes\n"
     "monthly_cost = hourly_cost * 730"},
    {"page_tax_payroll", "Tax & Payroll",
     "# Tax & Payroll Planning (illustrative; not jurisdiction-specific)\n"
     "# Salary and benefits are monthly. Employer tax is a flat estimate; withholding,\n"
     "# local taxes, contribution caps, overtime, and tax-year rules are not included.\n"
     "headcount = 6\n"
     "avg_salary = $8,500\n"
     "total_payroll = headcount * avg_salary\n"
     "employer_tax = total_payroll * 7.65%\n"
     "benefits = headcount * $650\n"
     "total_monthly_expense = total_payroll + employer_tax + benefits"},
};

}  // namespace

// The ids are fixed, so two calls give sheets with the same ids.
QList<ScratchpadPage> starterPages(const QDateTime& now) {
  QList<ScratchpadPage> sheets;
  for (const StarterPage& sheet : kStarterPages) {
    sheets << ScratchpadPage(QString::fromUtf8(sheet.id), QString::fromUtf8(sheet.title),
                             QString::fromUtf8(sheet.content), LocalTimestamp::fromDateTime(now));
  }
  return sheets;
}

}  // namespace kiv
