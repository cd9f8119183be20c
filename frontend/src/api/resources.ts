// Encrypted resources: the encrypt and decrypt passes over the open project, and reading a
// container for previews and the image picker. The key ships with every program: this hides
// resources from casual eyes and is not secrecy.
import { invokeCmd } from './transport';

export interface CryptFailure {
  rel: string;
  error: string;
}

export interface CryptResult {
  /** Files encrypted (or found already encrypted) / decrypted. */
  count: number;
  failures: CryptFailure[];
  /** The project's list after the pass, sorted. */
  encryptedRes: string[];
  /** Set when the project could not be saved after the list changed. */
  saveError?: string;
  revision: number;
}

/** Encrypts files, or the resources below folders, of the open project. */
export function encryptResources(rels: string[]): Promise<CryptResult> {
  return invokeCmd<CryptResult>('encrypt_resources', { rels });
}

/** Decrypts files (plain name or container) or every container below folders. */
export function decryptResources(rels: string[]): Promise<CryptResult> {
  return invokeCmd<CryptResult>('decrypt_resources', { rels });
}

export interface KelContent {
  /** The stored name (project-relative). */
  name: string;
  mime: string;
  base64: string;
  /** Whether the checksum holds; previews and the picker ignore an invalid container. */
  valid: boolean;
}

/** A container's content; rejects with the reader's message for a file that is not one. */
export function readKel(path: string): Promise<KelContent> {
  return invokeCmd<KelContent>('read_kel', { path });
}
