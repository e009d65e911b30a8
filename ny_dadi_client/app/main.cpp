// The messenger client.
#include "app/run_client.h"

int main(int argc, char** argv) {
    return run_client(argc, argv);
}
