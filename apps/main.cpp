#include "app/ApplicationEntry.h"

int main(int argc, char **argv)
{
#if defined(INKWARDEN_FLAVOUR_inkwarden)
    return runApplication(argc, argv, notesFlavour());
#else
    return runApplication(argc, argv, pdfFlavour());
#endif
}
