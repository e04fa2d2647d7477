// The sound subsystem: the device and its mixing buffer, the software mixer, wave files and
// voices, streams and the listener. The shell includes this one header.
#pragma once
#include "sound/listener.h"
#include "sound/mixdevice.h"
#include "sound/mixer.h"
#include "sound/soundcache.h"
#include "sound/soundguard.h"
#include "sound/soundpump.h"
#include "sound/soundtables.h"
#include "sound/streams.h"
#include "sound/voices.h"
#include "sound/wavefile.h"
