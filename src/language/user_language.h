// The language of the tool's messages: chosen from the environment the way
// every GNU program chooses it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), with
// the catalog found beside the executable in the build tree or in the
// installed tree's locale folder.
#pragma once

namespace blocos {

// Sets the process's message locale from the environment and tells gettext
// where the tool's catalogs are. Called once, first thing in main.
void use_the_users_language();

}  // namespace blocos
