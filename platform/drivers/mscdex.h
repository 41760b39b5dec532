// The virtual CD-ROM extensions (interrupt 2Fh, function 15h) over the CD drive's folder.
#pragma once

namespace pc::cd {

// Registers the service (at boot); the disc is read from the CD folder at the first request.
void reset();

}  // namespace pc::cd
