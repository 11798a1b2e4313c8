#pragma once
// The commands of kor-cli. Each lives in its own cmd_<name>.cpp; main.cpp lists them in its
// command table. A command gets the arguments after its name and returns the exit code.

#include <string>
#include <vector>

namespace kor::cli {

using Args = std::vector<std::string>;

int runInfo(const Args& args);
int runTree(const Args& args);
int runResave(const Args& args);
int runResults(const Args& args);
int runDownload(const Args& args);
int runParse(const Args& args);
int runSummary(const Args& args);
int runExport(const Args& args);
int runResultsTable(const Args& args);
int runReport(const Args& args);
int runStructure(const Args& args);
int runUnpack(const Args& args);
int runImport(const Args& args);
int runSend(const Args& args);
int runInstrumentData(const Args& args);
int runSetClock(const Args& args);
int runUserText(const Args& args);
int runPvModules(const Args& args);
int runProtocol(const Args& args);
int runCompare(const Args& args);
int runVerify(const Args& args);

}  // namespace kor::cli
