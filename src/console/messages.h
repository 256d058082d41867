// Every text that the program prints on the console, in one place.
#pragma once

namespace tonwerk::msg {

// Holds the console texts as printf-style formats, fixed strings and a few name tables, all
// constants shared by every source that includes them. A format and the call that fills it form a
// contract: number, order and type of the arguments must match the conversions, or printf's
// behaviour is undefined. Some strings are parts for the %s of another one, such as the tails of
// the inspection summary's class and channel lines. The ranges and defaults quoted in the usage
// text are plain words, not tied to the parser's constants, so a changed limit has to be changed
// in both places.
inline constexpr char usage[] =
    "Usage:\n"
    "\n"
    "tonwerk [-m] [-t n] midifile [tag] title\n"
    "            converts a midi file to an upload file for the Orlix\n"
    "            ring tone directory.\n"
    "            '-m' specifies that the file should be played with the\n"
    "            multiinstrumental synthesizer (if available).\n"
    "            '-t n' limits the number of tones written to the upload\n"
    "            file (default limit 2000).\n"
    "            'tag' is a letter from A..Z used to address the tune in\n"
    "            directory. if 'tag' is not specified a tag is assigned\n"
    "            automatically at upload time.\n"
    "            'title' is printed in the directory listing.\n"
    "            the output file gets the same name as the input file\n"
    "            with the \".mid\" suffix replaced by \".notes\".\n"
    "\n"
    "tonwerk -r rtttlfile [tag]\n"
    "            converts a ringing tones text transfer language file\n"
    "            to an upload file.\n"
    "\n"
    "tonwerk [-m] -w midifile\n"
    "            converts a midi file to a wave file (.wav).\n"
    "            if '-m' is specified the file is converted using the\n"
    "            multiinstrumental synthesizer, otherwise the normal\n"
    "            ring tone generator is used.\n"
    "\n"
    "tonwerk -r -w rtttlfile\n"
    "            converts a ringing tones text transfer language file\n"
    "            to a wave file using the normal ring tone generator.\n"
    "\n"
    "tonwerk -s midifile\n"
    "            converts a midi file to an include file (.out).\n"
    "\n"
    "    verbose output is requested with \"-v\".\n"
    "\n"
    "added options, each before the file name (MIDI files only):\n"
    "    -c LIST  converts only the notes of the listed channels 1..16,\n"
    "             numbers and ranges joined by commas: '-c 1-3,10'.\n"
    "    -d LIST  leaves out the notes of the listed channels: '-d 10'\n"
    "             drops the percussion channel.\n"
    "    -k N     transposes by N semitones (-48..48), percussion kept:\n"
    "             '-k 12' moves the tune an octave up.\n"
    "    -b P     plays at P percent (10..1000) of the tune's speed:\n"
    "             '-b 150' is half as fast again.\n"
    "    -f TIME  keeps the part of the tune from TIME on, in seconds\n"
    "             (S[.fff], up to 86400) or minutes (M:SS[.fff]).\n"
    "    -e TIME  ends that part at TIME, later than -f's: '-f 1:05 -e 1:35'\n"
    "             keeps the 30 seconds from 65 s on (times after -b).\n"
    "    -l       reads MIDI files of up to 16 MiB, not only below 65500 bytes.\n"
    "    -i       inspects instead of writing an upload file: a summary\n"
    "             on standard output and a piano roll in base.svg.\n"
    "    -x       writes the melody, the highest note at each start off\n"
    "             the percussion channel, as an RTTTL text in base.rtttl\n"
    "             instead of an upload file.\n"
    "\n"
    "added options for every form, each before the file name:\n"
    "    -q       shows only warnings and errors, no progress dots.\n"
    "    -o path  writes the output to path, '-o -' to standard output.\n"
    "    --       ends the options: the next argument is the file name.\n"
    "\n"
    "long names of the options, each before the file name:\n"
    "    --synth -m, --wave -w, --include -s, --rtttl -r, --verbose -v,\n"
    "    --inspect -i, --quiet -q, --melody -x, --large -l, and with a value,\n"
    "    as the next argument or after '=' ('--output=path'): --tones -t,\n"
    "    --channels -c, --drop -d, --transpose -k, --speed -b, --from -f,\n"
    "    --to -e, --output -o.\n"
    "'tonwerk --help' prints this text, 'tonwerk --version' the version.\n";

// The answer to --version, with the project's version and its licence.
inline constexpr char version[] = "tonwerk %s\nLicense: MIT\n";

// Command line.
inline constexpr char badflag[] = "Error - bad flag";
// The texts for two options that cannot go together carry no line end and no conversion.
// parsecmdline tests the pairs one after another, so a command line with several conflicts reports
// just the first one it meets.
inline constexpr char ambiguoussw[] = "Error - ambigous flags (-s and -w)";
inline constexpr char ambiguousrs[] = "Error - ambigous flags (-n and -s)";
inline constexpr char ambiguousrm[] = "Error - ambigous flags (-n and -m)";
// -i and -s each choose the kind of output, a piano roll or an include file, and a run has one
// output name.
inline constexpr char ambiguousis[] = "Error - ambigous flags (-i and -s)";
inline constexpr char ambiguousiw[] = "Error - ambigous flags (-i and -w)";
// Both options fill the same channel mask, so the later one would silently replace the earlier if
// the pair were let through.
inline constexpr char ambiguouscd[] = "Error - ambigous flags (-c and -d)";
inline constexpr char ambiguousxs[] = "Error - ambigous flags (-x and -s)";
inline constexpr char ambiguousxw[] = "Error - ambigous flags (-x and -w)";
// -x takes its melody from a MIDI file, while -r declares that the input is already an RTTTL text.
inline constexpr char ambiguousxr[] = "Error - ambigous flags (-x and -r)";
inline constexpr char ambiguousxi[] = "Error - ambigous flags (-x and -i)";
inline constexpr char missfilename[] = "Error - miss filename";
// Needed only for an upload file made from a MIDI file; the other forms take no title from the
// command line.
inline constexpr char misstitle[] = "Error - miss title";
inline constexpr char titlecontrol[] = "Error - control character in title";
// A warning, not an error: parsecmdline collects the surplus arguments and still returns a usable
// command line.
inline constexpr char ignoredargument[] = "Warning - ignored argument '%s'";

// Files and the run.
inline constexpr char cantopen[] = "Error - can't open '%s'";
inline constexpr char cantcreate[] = "Error - can't create '%s'";
inline constexpr char cantwrite[] = "Error - can't write '%s'";
// Creating the output under the input's own name would replace the data still to be converted, as
// with '-o a.mid' for the input a.mid.
inline constexpr char sameasinput[] = "Error - output '%s' is the input file";
inline constexpr char outofmemory[] = "Error - out of memory";
inline constexpr char toolong[] = "File '%s' too long";
// Two lines in one string, the second naming the option that lifts the limit; toolong is the same
// message without that advice.
inline constexpr char toolonguselarge[] = "File '%s' too long\nUse -l to read MIDI files of up to 16 MiB";
inline constexpr char rtttlcut[] = "Warning - RTTTL text cut to %u bytes";
inline constexpr char rtttlcontrol[] = "Error - control character in RTTTL text";
inline constexpr char rtttlupper[] = "Warning - upper-case note letters play as pauses";
inline constexpr char rtttlnonote[] = "Warning - no note in the RTTTL text";
inline constexpr char converting[] = "Converting '%s' -> '%s'";
inline constexpr char stored[] = "Stored %i of %i notes";
inline constexpr char nomelody[] = "Error - no note for the melody";
// The notes written come first, then the notes found: 40 of 95 means that the last 55 are not in
// the text.
inline constexpr char melodycut[] = "Warning - RTTTL text holds the first %u of %u melody notes";
// A dot without a line end, so that repeated ones join up into a single row of progress.
inline constexpr char blockwritten[] = ".";
// Just the line end, which closes a row of dots before other text follows.
inline constexpr char wavewritten[] = "\n";

// MIDI file buffer and header chunk.
inline constexpr char getoverindex[] = "midifread::midifread() attempted to over-index FileBuffer";
inline constexpr char seekoverindex[] = "midifread::midifseek() attempted to over-index FileBuffer";
// The line after either over-index error: what it means to the user.
inline constexpr char cutfile[] = "The file is shorter than its header says (a damaged or cut file)";
// In a MIDI variable-length number each byte gives seven bits, and a set top bit announces another
// byte: 0x81 0x48 is 1 * 128 + 72 = 200. The standard allows four bytes, so the top bit must be
// clear by the fourth.
inline constexpr char unterminatedvarint[] = "unterminated variable integer";
inline constexpr char notmthd[] = "First junk must be MThd";
inline constexpr char type0correct[] = "Type 0 with correct 1 Track";
inline constexpr char type0illegal[] = "Type 0 with illegal %u Tracks";
inline constexpr char type1[] = "Type 1 with %u simultaneous Tracks";
inline constexpr char type2[] = "Type 2 with %u independent Tracks";
inline constexpr char unknowntype[] = "Unknown Type";
// Signed on purpose: the MIDI header marks SMPTE time by the top bit of its 16-bit division, which
// makes the number negative. 0xE728, 25 frames of 40 ticks, prints as -6360.
inline constexpr char smpte[] = "TimeFormat %i (SMPTE) - not supported";
inline constexpr char timeformat[] = "TimeFormat %i ticks/quarter note";
// A tick lasts the quarter note's time divided by this number, so 0 leaves ticks without any
// length and no time can be worked out.
inline constexpr char timeformatzero[] = "TimeFormat 0 ticks/quarter note - not supported";

// Track chunks.
inline constexpr char illegalstatus[] = "illegal status %u";
inline constexpr char trackoverrun[] = "Error - track %u overruns its chunk";
inline constexpr char trackcut[] = "Warning - the file ends inside track %u: its last event is lost";
// The tracks read come first, then the number that the header declares.
inline constexpr char tracksmissing[] = "Warning - the file ends after %u of %u tracks";
inline constexpr char skippedchunk[] = "Skipped chunk, name : %s";
inline constexpr char skippedtrack[] = "Skipped track %u of Type 2 File";
// Both numbers are unsigned long. A 32-bit value needs a cast at the call, since the two types
// differ in size on 64-bit Linux.
inline constexpr char sysex[] = "%lu Skipped SysEx Event len %lu";
inline constexpr char trackname[] = "%lu Track %u Name : %s";
inline constexpr char textevent[] = "%lu %s : %s";
inline constexpr char endoftrack[] = "%lu End of track";
// The MIDI file gives the tempo as a duration, so a larger number is a slower tune: 500000
// microseconds per quarter note are 60000000 / 500000 = 120 beats per minute.
inline constexpr char tempo[] = "%lu Tempo Meta Event, microseconds/quarter note = %lu";
inline constexpr char illegaltempo[] = "%lu illegal Tempo Meta Event";
// The %s stands for the name of the event, for which the four strings below have the right form:
// no conversion and no line end.
inline constexpr char othermeta[] = "%lu %s : %u (%u bytes)";
inline constexpr char timesignature[] = "Time Signature Meta Event";
inline constexpr char keysignature[] = "Key Signature Meta Event";
inline constexpr char sequencerspecific[] = "Sequencer-specific Meta Event";
inline constexpr char whatevermeta[] = "Whatever Meta Event";
// The position is the meaning: entries 1 to 7 follow the MIDI text meta events 0x01 to 0x07, so 3
// is the track name and 5 a lyric. An index must be checked against the nine entries before use.
inline constexpr const char* textnames[9] = {
    "(unknown)", "Comment", "Copyright", "Track Name", "Instrument Name",
    "Lyric", "Marker", "Cue Point", "Text",
};
// Here the velocity comes before the channel, while the pressure and control texts below end with
// the value. Swapped arguments of equal type compile without complaint and print a wrong line.
inline constexpr char noteoff[] = "%lu Note %u OFF with velocity %u on channel %u";
inline constexpr char noteon[] = "%lu Note %u ON with velocity %u on channel %u";
inline constexpr char keypressure[] = "%lu Change pressure of note %u on channel %u to %u";
inline constexpr char controlchange[] = "%lu Change mode %u on channel %u to %u";
inline constexpr char programchange[] = "%lu Select instrument %u on channel %u";
inline constexpr char channelpressure[] = "%lu Change all pressures playing on channel %u to %u";
// The bend is printed signed, because it can go down as well as up.
inline constexpr char pitchbend[] = "%lu Change pitch on channel %u by %i";
inline constexpr char systemmessage[] = "%lu Frightening";
// A MIDI key lies in 0..127, so key 120 moved up by 12 would be 132, which no key number can
// express.
inline constexpr char transposedout[] = "Warning - %u notes left out: transposed out of range";

// Tone list conversion.
inline constexpr char unterminatedtone[] =
    "Warning:Unterminated tone %u velocity %u on channel %u, next delay value=%u";
inline constexpr char processingfirst[] = "Error:processingfirst != NULL";
// The line after it: what it means to the user.
inline constexpr char nonote[] = "The file holds no note to convert";
inline constexpr char pastlimit[] = "Warning - %u notes left out: past the tone limit of %u";
// 8.192 s are 65536 steps at 8000 per second, one more than 16 bits can hold. A time of 9 s is
// 72000 steps, which wraps to 72000 - 65536 = 6464 and plays as 0.808 s.
inline constexpr char wrappedtimes[] =
    "Warning - %u notes hold times of 8.192 s or more, which 16-bit tone records wrap";

// Inspection summary: one fact per line, the label in a column of 18.
inline constexpr char reportfile[] = "file              %s";
inline constexpr char reportformat[] = "format            %u";
inline constexpr char reporttracks[] = "tracks            %u";
inline constexpr char reporttrackcut[] = "file ends         inside track %u: its last event is lost";
inline constexpr char reporttracksmissing[] = "file ends         after %u of %u tracks";
// The label column is made up of the word and a padded number: "track " has 6 characters and %-12u
// fills 12, together 18. A changed word needs a changed width.
inline constexpr char reporttrackname[] = "track %-12u%s";
inline constexpr char reporttimebase[] = "time base         %u ticks per quarter note";
inline constexpr char reporttempos[] = "tempo changes     %u";
// Takes two unsigned long and one unsigned long long, in this order. The beats per minute are
// whole, so the microseconds before them are the more exact figure.
inline constexpr char reporttempo[] = "tempo             %lu us per quarter note (%lu bpm) from tick %llu";
// The seconds arrive as finished text, so the caller decides on the decimals; the other times in
// this summary do the same.
inline constexpr char reportlength[] = "length            %s s";
inline constexpr char reportuncut[] = "length uncut      %s s";
inline constexpr char reportfound[] = "tones found       %u";
inline constexpr char reporttransposed[] = "notes left out    %u (transposed out of range)";
inline constexpr char reportdropped[] = "tones dropped     %u (no instrument class)";
inline constexpr char reportdropkeys[] = "dropped           channel %u: keys %s";
inline constexpr char reportpart[] = "part              %s s to %s s";
// The form for a part without an end, which arises when -f is given and -e is not.
inline constexpr char reportpartopen[] = "part              %s s to the end";
inline constexpr char reportoutside[] = "tones outside     %u (outside the part)";
// Mixes types: two unsigned int for the counts, then an unsigned long for the limit.
inline constexpr char reportstored[] = "tones stored      %u of %u (tone limit %lu)";
inline constexpr char reportcut[] = "limit cuts at     %s s";
inline constexpr char reportstuck[] = "stuck notes       %u (ended at the tune's end)";
// The name is padded to the column of 18, so "piano" gets 13 blanks before "tones". The last %s
// takes a tail such as reportpitches or reportkeys, or an empty string, never a null pointer.
inline constexpr char reportclass[] = "%-18stones %u, stored %u, levels %u..%u%s";
// Begins with a comma and a blank because it continues the line of reportclass; it takes names of
// notes, where reportkeys takes bare key numbers.
inline constexpr char reportpitches[] = ", pitches %s..%s";
inline constexpr char reportkeys[] = ", keys %u..%u";
// Again 18 characters up to the value: "channel " has 8 and the number fills 10. The %s has room
// for one of the three texts below.
inline constexpr char reportchannel[] = "channel %-10u%s";
inline constexpr char reportprogram[] = "program %u -> %s";
inline constexpr char reportnoprogram[] = "no program -> %s";
inline constexpr char reportpercussion[] = "percussion -> %s";
inline constexpr char reportmost[] = "most at once      %u, first at %s s";
// The column comes out at 18 only for a number of two digits: 5 characters before it and 11 after
// it. With one digit the time moves a place to the left.
inline constexpr char reportover[] = "over %u at once   %s s";
inline constexpr char classnone[] = "none";

// Piano roll: the title line, the labels of the cut line and of the part's
// ends, the percussion lane's and the time axis's names.
inline constexpr char rolltitle[] = "%s: %u tones found, %u stored, %u dropped, %u stuck (tone limit %lu)";
inline constexpr char rollcut[] = "tone limit %lu";
inline constexpr char rollfrom[] = "from %s s";
inline constexpr char rollto[] = "to %s s";
inline constexpr char rolllane[] = "percussion";
inline constexpr char rollaxis[] = "seconds";
// Only the position links a class to its name, so an entry put in the middle renames all the
// classes after it.
inline constexpr const char* classnames[12] = {
    "piano", "organ", "strings", "percussive", "bell", "telephone",
    "drum", "snare", "chromatic", "cowbell", "bass", "synthbass",
};
// Semitones upwards from C, so a MIDI key modulo 12 is the index: key 69 gives 9, which is A. The
// octave is not part of the name.
inline constexpr const char* notenames[12] = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};

}  // namespace tonwerk::msg
