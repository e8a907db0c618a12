// A later start's side of the hand-over, for the tests to run as another
// user: hand_over_helper SOCKET MESSAGE exits 0 when the running program
// answered, 1 when it did not.
#include "platform/single_instance.h"

#include <QString>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    return soramine::platform::SingleInstance::handOver(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]), 3000) ? 0
                                                                                                                    : 1;
}
