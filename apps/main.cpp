#include "app/ApplicationEntry.h"

int main(int argc, char **argv)
{
#if defined(INKWARDEN_FLAVOUR_inkwarden)
    return app::runApplication(argc, argv, app::notesFlavour());
#else
    return app::runApplication(argc, argv, app::pdfFlavour());
#endif
}
