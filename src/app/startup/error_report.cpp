#include "src/app/startup/error_report.h"

namespace vexilo {

std::string error_report(const Error& error)
{
    const std::vector<std::string>& chain = error.chain();
    std::string report = "Error: " + chain.front() + "\n";
    if (chain.size() > 1) {
        report += "\nCaused by:\n";
        for (std::size_t i = 1; i < chain.size(); ++i)
            report += "    " + chain[i] + "\n";
    }
    return report;
}

int exit_code_for(const Status& result, std::ostream& out)
{
    if (result)
        return 0;
    out << error_report(result.error()) << std::flush;
    return 1;
}

} // namespace vexilo
