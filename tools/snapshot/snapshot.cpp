// Renders the picture the viewer shows for a given state into a PNG, with no display.
#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "draw/drawtarget.h"
#include "household/daytable.h"
#include "household/loadlog.h"
#include "tools/common/pngwrite.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr const char* version = "quorvex-snapshot 1.0";
// A load's problem is said under the viewer's title, as the viewer says it.
constexpr const char* viewertitle = "Quorvex by Ladrimon";

struct options {
    std::string data = "quodata.txt";
    std::string out = "out.png";
    long day = -1; // -1: the start-up day
    long slot = -1;
    std::string view = "graph";
    bool compare = false;
};

void addoptions(CLI::App& app, options* o) {
    app.add_option("--data", o->data, "the day table to read")->type_name("FILE");
    app.add_option("--day", o->day, "the day to show, from 0 (default: the middle day)")
        ->type_name("N")
        ->check(CLI::Range(0L, long{INT32_MAX}).description(""));
    app.add_option("--slot", o->slot, "the quarter hour to select, 0 to 95 (default 47)")
        ->type_name("S")
        ->check(CLI::Range(0L, 95L).description(""));
    app.add_option("--view", o->view,
                   "the day graph (default), the multi-day image or every year's history")
        ->type_name("graph|image|history")
        ->check(CLI::IsMember({"graph", "image", "history"}).description(""));
    app.add_flag("--compare", o->compare,
                 "outline the same date in the log's other years, as key C does in the day graph");
    app.add_option("--out", o->out, "the PNG to write (default out.png)")->type_name("FILE");
    app.set_version_flag("--version", version);
}

int32_t snapshot(const options& o) {
    computepalette();
    loadproblem problem{};
    const int32_t startday = loadlog(o.data.c_str(), &problem);
    if (startday < 0) {
        std::fprintf(stderr, "%s: %s\n%s", viewertitle, problem.text.data(), problem.note.data());
        return 1;
    }
    curday = startday;
    curslot = startslot;
    viewmode = viewgraph;
    scrolltop = 0;
    // An input written over with a picture would be lost: refuse an --out that is the log, its
    // settings file or its meter file, under whatever name.
    if (const char* input = loadedinput(o.out.c_str())) {
        std::fprintf(stderr, "quorvex-snapshot: --out %s is the input file %s; not writing it\n",
                     o.out.c_str(), input);
        return 2;
    }
    if (o.day >= daycount) {
        std::fprintf(stderr, "quorvex-snapshot: day %ld is beyond the last day %d\n", o.day,
                     daycount - 1);
        return 2;
    }
    if (o.day >= 0) {
        curday = static_cast<int32_t>(o.day);
    }
    if (o.slot >= 0) {
        curslot = static_cast<int32_t>(o.slot);
    }
    if (o.view == "image") {
        switchview(); // centres the image on the day as Enter does
    } else if (o.view == "history") {
        historytop = 0;
        switchhistory(); // as Y does from the day graph
    }
    compareyears = o.compare ? 1 : 0;

    constexpr int32_t width = 640;
    constexpr int32_t height = 480;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    setdrawtarget(pixels.data(), width * 4, width, height);
    drawpicture();
    return writepng(o.out.c_str(), pixels.data(), width, height, width) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Renders the picture the viewer shows for a given state into a PNG.",
                 "quorvex-snapshot");
    options o;
    // As before, an option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    addoptions(app, &o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with 0; a bad argument with a message and 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (o.compare && o.view != "graph") {
        std::fprintf(stderr,
                     "quorvex-snapshot: --compare draws on the day graph; leave out "
                     "--view %s\n",
                     o.view.c_str());
        return 2;
    }
    return snapshot(o);
}
