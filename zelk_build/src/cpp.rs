//! The one call into the C++ core: the keys' duplicate check, the hash
//! search and the writing of the expression or of the blob.

use std::convert::Infallible;

use zelk_sys::table as sys;
use zelk_sys::{
    OwnedReply, MAX_ENTRIES, STATUS_DUPLICATE, STATUS_NOT_ONE_EXPRESSION, STATUS_NO_HASH,
    STATUS_OK, STATUS_OUT_OF_MEMORY, STATUS_TOO_LARGE, STATUS_TOO_MANY,
};

use crate::{Error, Table};

/// The table expression of `shape` over the keys encoded in `request`
/// (`count` of them), with the values' sources in `values`, entry i's
/// ending at `value_ends[i]` (none for a set). The source stays in the C++
/// side's reply, which the table owns: it is not copied.
pub(crate) fn build(
    shape: u32,
    flags: u32,
    request: &[u8],
    count: usize,
    values: &str,
    value_ends: &[usize],
) -> Result<Table, Error> {
    if count as u64 > MAX_ENTRIES {
        return Err(Error::TooManyEntries { count });
    }
    let reply = sys::build(shape, flags, request, values, value_ends);
    if reply.status() == STATUS_OK {
        return match reply.into_text() {
            Ok(text) => Ok(Table::from_reply(text)),
            Err(_) => Err(malformed()),
        };
    }
    failure(&reply, count, values, value_ends).map(|never| match never {})
}

/// The table's byte form (the flag `FLAG_BLOB`): `values` holds the kinds
/// and the values as data, as `zelk_sys/cpp/macros/include/zelk/macros/table_abi.h`
/// says.
pub(crate) fn build_blob(
    shape: u32,
    flags: u32,
    request: &[u8],
    count: usize,
    values: &[u8],
) -> Result<Vec<u8>, Error> {
    if count as u64 > MAX_ENTRIES {
        return Err(Error::TooManyEntries { count });
    }
    let reply = sys::build_blob(shape, flags, request, values);
    if reply.status() == STATUS_OK {
        return Ok(reply.bytes().to_vec());
    }
    failure(&reply, count, "", &[]).map(|never| match never {})
}

fn malformed() -> Error {
    Error::Internal {
        message: "malformed reply from the C++ core".into(),
    }
}

/// The error of a reply whose status is not `STATUS_OK`.
fn failure(
    reply: &OwnedReply,
    count: usize,
    values: &str,
    value_ends: &[usize],
) -> Result<Infallible, Error> {
    let data = reply.bytes();
    match reply.status() {
        STATUS_OUT_OF_MEMORY => Err(Error::Internal {
            message: "out of memory in the C++ core".into(),
        }),
        STATUS_DUPLICATE => {
            let index = |at: usize| {
                let bytes: [u8; 8] = data.get(at..at + 8)?.try_into().ok()?;
                usize::try_from(u64::from_le_bytes(bytes)).ok()
            };
            let (Some(first), Some(second)) = (index(0), index(8)) else {
                return Err(malformed());
            };
            if first >= second || second >= count {
                return Err(malformed());
            }
            let key = std::str::from_utf8(&data[16..]).map_err(|_| malformed())?;
            Err(Error::DuplicateKey {
                first,
                second,
                key: key.to_owned(),
            })
        }
        STATUS_NOT_ONE_EXPRESSION => {
            // The entry, then why its value is refused.
            let (bytes, why) = match data {
                [bytes @ .., why] if bytes.len() == 8 => (bytes, *why),
                _ => return Err(malformed()),
            };
            let bytes: [u8; 8] = bytes.try_into().map_err(|_| malformed())?;
            let entry = usize::try_from(u64::from_le_bytes(bytes)).map_err(|_| malformed())?;
            let end = *value_ends.get(entry).ok_or_else(malformed)?;
            let start = if entry == 0 { 0 } else { value_ends[entry - 1] };
            let value = values.get(start..end).ok_or_else(malformed)?.to_owned();
            match why {
                1 => Err(Error::NotOneExpression { entry, value }),
                2 => Err(Error::NestedTooDeep { entry, value }),
                3 => Err(Error::DocComment { entry, value }),
                _ => Err(malformed()),
            }
        }
        STATUS_TOO_LARGE => {
            let bytes: [u8; 8] = data.try_into().map_err(|_| malformed())?;
            Err(Error::TooLarge {
                bytes: u64::from_le_bytes(bytes),
            })
        }
        STATUS_NO_HASH => Err(Error::NoHash),
        STATUS_TOO_MANY => Err(Error::TooManyEntries { count }),
        _ => Err(Error::Internal {
            message: String::from_utf8_lossy(data).into_owned(),
        }),
    }
}
