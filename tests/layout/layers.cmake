# The layer table, and what the include check, the link check and their self-test read from
# it. Each row is a folder: the folders its files may include and its targets may link, besides
# its own. Naming a folder admits the rows below it too, and whatever those rows admit in turn.
# A file or target belongs to the row of the longest folder that holds it. A row whose folder
# does not exist (yet) matches nothing.
# Flags:
#   TESTING   may include the platform's testing/ headers and link the test controls
#   SDL       may include <SDL...> headers and link SDL; elsewhere only a platform service's
#             sdl/ backend folder may
#   STANDARD  may include no library header but the C++ standard library's
# Rules that hold whatever the rows say, for every platform service S (a folder under
# platform/):
#   internal  platform/S/internal/ is included only from platform/S/ and tests/platform_S/
#   backend   platform/S/B/ (every folder of S but internal/ and testing/, as listed on disk:
#             sdl/, headless/, silent/, ...) is included only from platform/S/
#   testing   platform/S/testing/ is included only from TESTING rows and testing/ folders
#
#     Folder              May include and link                 Flags
layer(app                 views shell video input)
layer(views               household draw)
layer(household           platform/kernel)
layer(shell               video sound)
layer(shell/program       app)                                 # the viewer's entry
layer(video               input draw base)
layer(input               base)
layer(sound               base)
layer(base                platform)
layer(draw                                                     STANDARD)
layer(platform            platform/kernel platform/core platform/display platform/input
                          platform/sound)
layer(platform/kernel)
layer(platform/core       platform/kernel)
layer(platform/display    platform/core)
layer(platform/input      platform/core)
layer(platform/sound      platform/core)
layer(tools)
layer(tools/common)
layer(tools/import        household tools/common)
layer(tools/export        household tools/common)
layer(tools/snapshot      views tools/common)
layer(tools/makeicon      views tools/common)
layer(tools/makesample    tools/common)
layer(tools/play          sound)
layer(tests               app tools                            TESTING SDL)
layer(bench               app tools                            TESTING SDL)
