#include "app/App.h"

int main(int argc, char** argv) {
    return breakbank::RunApp(argc, argv);
}
