#include <string>
#include <vector>

#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const int code = App::run(args);
#ifdef __EMSCRIPTEN__
    // In a page a normal run has only started its frames; a failure to start is told to the page.
    if (code != 0) EM_ASM({ if (Module.zanfrayEnded) Module.zanfrayEnded($0); }, code);
#endif
    return code;
}
