// The kestrel command line run in-process on a fiscal object as the class factory creates it (a
// TBaseFR with the registrar driver's two password settings), with a temporary devices folder and
// working folder for run files, and the standard output and error captured.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "eqmanager/test_host.h"
#include "fiscal/uBaseFR.h"
#include "kestrel_app.h"

class TCliTestFR : public TBaseFR {
public:
    void RegisterSettings() override {
        TBaseFR::RegisterSettings();
        AddSetting(OLESTR("OperatorPassword"), dtString, Variant::Str(OLESTR("30")), false, OLESTR("Пароль оператора"),
                   OLESTR("Пароль оператора ФР"));
        AddSetting(OLESTR("ConnectPassword"), dtString, Variant::Str(OLESTR("0000")), false, OLESTR("Пароль связи"),
                   OLESTR("Пароль для связи с ФР"));
    }
};

struct CliResult {
    int code = -1;
    std::string out, err;
    // Standard output's lines parsed as JSON (one call each).
    std::vector<nlohmann::json> Calls() const {
        std::vector<nlohmann::json> calls;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) calls.push_back(nlohmann::json::parse(line));
        return calls;
    }
};

struct CliFixture : ::testing::Test {
    test_host::TTempFolder folder{"cli"};
    cli::TObjectFactory factory = [] { return static_cast<IDispatch *>(CreateAutomationObject<TCliTestFR>()); };

    std::string Path(const std::string &name) const { return (folder.Path() / name).string(); }
    std::string Write(const std::string &name, const std::string &text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    CliResult Kestrel(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--devices", Path("devices")});
        std::ostringstream out, err;
        CliResult r;
        r.code = cli::RunKestrel(args, factory, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};
