//! The tables of the program, both ways a zelk table can be made: the two
//! small ones written here with the macros, and `BY_EXTENSION` generated at
//! build time from a data file.
//!
//! `BY_EXTENSION` holds the media type of every file extension in Debian's
//! list of media types (`/etc/mime.types` of the package media-types, which
//! is in the public domain, kept as `data/mime.types`), in the order of that
//! list: the first type named for an extension wins.

use zelk::{zelk_ordered_map, zelk_set, Map, OrderedMap, Set};

/// The top-level media types, in the order the listing shows them.
pub static CATEGORIES: OrderedMap<&str, &str> = zelk_ordered_map! {
    "text" => "human-readable text",
    "image" => "pictures",
    "audio" => "sound",
    "video" => "moving pictures",
    "font" => "fonts",
    "model" => "3D models",
    "chemical" => "chemical data",
    "message" => "messages",
    "multipart" => "documents of several parts",
    "application" => "data for a program",
};

/// Extensions of files that a system may run as programs or scripts when
/// they are opened.
pub static RUNS_CODE: Set<&str> = zelk_set! {
    "exe", "com", "bat", "cmd", "msi", "scr", "pif", "cpl", "dll",
    "vbs", "vbe", "js", "jse", "wsf", "wsh", "hta", "ps1", "psm1",
    "jar", "class", "apk", "deb", "rpm", "dmg", "pkg", "appimage",
    "sh", "bash", "csh", "ksh", "zsh", "pl", "py", "pyc", "rb", "tcl", "php",
    "lnk", "reg", "docm", "xlsm", "pptm",
};

/// The media type of each file extension, in the order of Debian's list.
/// This table is not written here: build.rs builds it from
/// `data/mime.types` with zelk_build, and it is the table that `zelk_map!`
/// would build from the same entries.
pub static BY_EXTENSION: Map<&str, &str> = include!(concat!(env!("OUT_DIR"), "/by_extension.rs"));
